// The publish wizard walked as a user walks it, with the real key tool and
// the real build.
#include "model/coverconfig.h"
#include "model/imageinfo.h"
#include "model/imageinfopool.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "publish/publish.h"
#include "support/requiredtool.h"
#include "support_dialogs.h"
#include "support_urlcatcher.h"
#include "support_window.h"
#include "toolchain/process.h"
#include "ui/mainwindow.h"
#include "ui/publishwizard.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every key store and key in these tests is made with this one password.
const QString kStorePassword = QStringLiteral("tide-secret");

// Runs a tool with its output and error channels merged and waits up to 300000 ms; a timeout kills
// the process and, like a crash, gives exit code -1.
QString RunTool(const QString &program, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        *exitCode = -1;
        return QStringLiteral("timed out");
    }
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

} // namespace

// Each test walks the wizard by clicking its controls, using real key stores made by keytool and,
// for the build tests, the Android build tools found under the SDK path set in init.
class TestPublishWizard : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fHome;
    // The wizard reads its pages from this pool, which is created with po_OwnsRecords.
    TImageInfoPool fPages{TImageInfoPool::po_OwnsRecords};
    TCoverConfig fCover;
    QString fStore;      // key named after the store, sharing its password
    QString fOtherStore; // key under another name
    std::unique_ptr<TfrmPublish> fWizard;
    // The wizard the helpers work on: the test's own, or the window's.
    TfrmPublish *fActive = nullptr;
    // Registered as the handler for file URLs, so open-folder requests are collected in its url
    // list instead of reaching the desktop.
    TUrlCatcher fCatcher;

    QString path(const QString &name) const { return fHome.filePath(name); }

    // Looks up a control by object name in the active wizard and ends the whole run with qFatal
    // when it is missing, so no helper ever returns null.
    template <class T> T *child(const char *name) const
    {
        T *found = fActive->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    // Index of the wizard's stacked page, compared against the TfrmPublish page constants.
    int page() const { return child<QStackedWidget>("nbPublish")->currentIndex(); }
    // The label that shows the wizard's validation messages; since initTestCase renames the table
    // entries, it reads "entry N".
    QString information() const { return child<QLabel>("lblInformation")->text(); }

    // Creates a store holding one RSA key pair under alias, with the store and the key both
    // protected by kStorePassword; a non-zero exit fails the test and shows keytool's output.
    void MakeStore(const QString &store, const QString &alias)
    {
        int exitCode = 0;
        const QString output =
            RunTool("keytool",
                    {"-genkeypair", "-keystore", store, "-alias", alias, "-keyalg", "RSA",
                     "-keysize", "2048", "-validity", "10000", "-storepass", kStorePassword,
                     "-keypass", kStorePassword, "-dname", "CN=Ada Quill"},
                    &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(output));
    }

    void Open()
    {
        // Each Open replaces any earlier wizard, and the pages and cover are handed over before it
        // is shown.
        fWizard = std::make_unique<TfrmPublish>();
        fWizard->setImages(&fPages);
        fWizard->setCover(&fCover);
        fWizard->show();
        fActive = fWizard.get();
        // Waits until the window is exposed, so clicks and key presses reach it.
        QVERIFY(QTest::qWaitForWindowExposed(fWizard.get()));
    }

    // From the icons page through an existing store to the identity page.
    void WalkToIdentity(const QString &store)
    {
        Open();
        WalkShownToIdentity(store);
    }

    // Works on fActive, so it serves both the test's own wizard and one opened by the main window.
    void WalkShownToIdentity(const QString &store)
    {
        // When Next is off on the icons page, the information text says why.
        QCOMPARE(page(), int(TfrmPublish::pgSetIcon));
        QVERIFY2(button("btnNext")->isEnabled(), qPrintable(information()));
        button("btnNext")->click();
        QCOMPARE(page(), int(TfrmPublish::pgSelectKeystore));
        // The store's key is named after the store and shares its password, so Next skips the key
        // page.
        child<QRadioButton>("rbUseExistsStore")->click();
        edit("edtLocation")->setText(store);
        edit("edtPassword")->setText(kStorePassword);
        button("btnNext")->click();
        QCOMPARE(page(), int(TfrmPublish::pgCreateAndSign));
    }

    // Every field gets a valid value, so each identity rule row can break exactly one of them.
    void FillIdentity(const QString &destination)
    {
        edit("edtMagazineName")->setText("Harbour Notes");
        edit("edtDestPath")->setText(destination);
        edit("edtPackagePrefix")->setText("com.korvane.magazine");
        edit("edtPackageName")->setText("harbournotes");
        child<QSpinBox>("udVersionCode")->setValue(3);
        edit("edtVersionName")->setText("1.3");
        QVERIFY2(button("btnNext")->isEnabled(), qPrintable(information()));
    }

private slots:
    void initTestCase()
    {
        // Test mode points the standard locations at test folders, so the run leaves the user's
        // real data alone.
        QStandardPaths::setTestModeEnabled(true);
        UseTemporaryHome(fHome.path());
        QDir().mkpath(path("tmp"));
        // TMPDIR points into the temporary home, so temporary files made by the tools go there
        // too.
        qputenv("TMPDIR", path("tmp").toLocal8Bit());
        // Each entry names itself, so a message tells which rule spoke.
        for (int entry = 30; entry < 210; ++entry)
            SetMessageTableEntry(entry, QStringLiteral("entry %1").arg(entry));
        if (QStandardPaths::findExecutable("keytool").isEmpty())
            SKIP_OR_FAIL_IN_CI("missing: keytool");

        // A single 200 by 280 JPEG page makes up the whole magazine for the wizard tests.
        QImage picture(200, 280, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(path("page.jpg")));
        auto *record = new TImageInfo;
        record->setResourceImage(path("page.jpg"));
        record->setResourceFile(path("page.jpg"));
        fPages.put(record);

        // Harbour.key holds alias harbour and Studio.key holds alias release; only the first alias
        // matches its file name.
        fStore = path("keys/Harbour.key");
        fOtherStore = path("keys/Studio.key");
        QDir().mkpath(path("keys"));
        MakeStore(fStore, "harbour");
        MakeStore(fOtherStore, "release");
        // From here on, opening a file URL calls fCatcher's open slot.
        QDesktopServices::setUrlHandler("file", &fCatcher, "open");
    }

    // Removes the handler so none remains that points at the test object.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("file"); }

    void init()
    {
        // The tests change these global settings, so each test starts from the same identity, with
        // no apk or key store path and with the SDK path that the build tests look in.
        TUser &user = UserSettings();
        user.ApplicationName = "Harbour Notes";
        user.packageName = "harbournotes";
        user.VersionName = "1.0";
        user.apkPath.clear();
        user.keyStorePath.clear();
        user.androidSdk = QStringLiteral("/usr/lib/android-sdk/");
        ClearStopRequest();
    }

    void cleanup()
    {
        // The wizard is destroyed after each test, so the next Open starts on the icons page.
        fWizard.reset();
        fActive = nullptr;
    }

    // The identity page's rules, each shown in the red line with Next off.
    void identityRules_data()
    {
        // control is the field to change, text its new value, and shown the expected information
        // text, empty when the page is valid.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");

        QTest::newRow("valid") << "edtPackageName"
                               << "magazine1"
                               << "";
        QTest::newRow("package name empty") << "edtPackageName"
                                            << ""
                                            << "entry 115";
        QTest::newRow("package name with a blank") << "edtPackageName"
                                                   << "harbour notes"
                                                   << "entry 90";
        QTest::newRow("package name starting with a digit") << "edtPackageName"
                                                            << "1magazine"
                                                            << "entry 118";
        QTest::newRow("package name with a hyphen") << "edtPackageName"
                                                    << "harbour-notes"
                                                    << "entry 171";
        // A non-ASCII letter gives the same entry as a hyphen.
        QTest::newRow("package name with a non-ASCII letter")
            << "edtPackageName" << QString::fromUtf8("h\u00e4fen") << "entry 171";
        // class and public are Java keywords; both give entry 200, whether they appear in the name
        // or in the prefix.
        QTest::newRow("package name a keyword") << "edtPackageName"
                                                << "harbour.class"
                                                << "entry 200";
        // A prefix with two parts and one with an empty part between two dots both give entry 91.
        QTest::newRow("prefix of two parts") << "edtPackagePrefix"
                                             << "com.korvane"
                                             << "entry 91";
        QTest::newRow("prefix with two dots") << "edtPackagePrefix"
                                              << "com..magazine"
                                              << "entry 91";
        QTest::newRow("prefix with a digit") << "edtPackagePrefix"
                                             << "com.korvane2.magazine"
                                             << "entry 107";
        QTest::newRow("prefix with a keyword") << "edtPackagePrefix"
                                               << "com.public.magazine"
                                               << "entry 200";
        // A non-ASCII letter in the destination path is refused with entry 138.
        QTest::newRow("destination with a non-ASCII letter")
            << "edtDestPath" << QString::fromUtf8("/tmp/H\u00e4fen.apk") << "entry 138";
        QTest::newRow("magazine name empty") << "edtMagazineName"
                                             << ""
                                             << "entry 114";
        QTest::newRow("version name empty") << "edtVersionName"
                                            << ""
                                            << "entry 82";
    }

    void identityRules()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        WalkToIdentity(fStore);
        FillIdentity(path("out/Harbour Notes.apk"));
        // Only the row's field is changed from the valid values that FillIdentity set.
        edit(qPrintable(control))->setText(text);
        QCOMPARE(information(), shown);
        // The error icon shows exactly when a message does, and Next is enabled exactly when none
        // does.
        QCOMPARE(child<QLabel>("imgError")->isVisible(), !shown.isEmpty());
        QCOMPARE(button("btnNext")->isEnabled(), shown.isEmpty());
    }

    // Ads need the publisher id; unchecking them keeps the typed id.
    void adsNeedPublisherId()
    {
        WalkToIdentity(fStore);
        FillIdentity(path("out/Harbour Notes.apk"));
        // Checking ads enables the publisher id field; while that field is empty, entry 78 is
        // shown.
        child<QCheckBox>("chkEmbedAd")->click();
        QVERIFY(edit("edtAdmobPublish")->isEnabled());
        QCOMPARE(information(), QString("entry 78"));
        edit("edtAdmobPublish")->setText("pub-4711");
        QVERIFY(button("btnNext")->isEnabled());
        // Unchecking disables the field but keeps its text.
        child<QCheckBox>("chkEmbedAd")->click();
        QVERIFY(!edit("edtAdmobPublish")->isEnabled());
        QCOMPARE(edit("edtAdmobPublish")->text(), QString("pub-4711"));
    }

    void wrongStorePassword()
    {
        Open();
        // The first Next leaves the icons page with the defaults set in init.
        button("btnNext")->click();
        child<QRadioButton>("rbUseExistsStore")->click();
        edit("edtLocation")->setText(fStore);
        QVERIFY(edit("edtPassword")->text().isEmpty());
        edit("edtPassword")->setText("12345");
        // Still being typed: no message, no Next.
        QCOMPARE(information(), QString());
        QVERIFY(!button("btnNext")->isEnabled());
        edit("edtPassword")->setText("wrong-secret");
        QString shown;
        // The wrong password passes the page's checks, so Next is on; opening the store fails in a
        // message box with entry 62, and the wizard stays on the store page.
        PressButton(QMessageBox::Ok, &shown);
        button("btnNext")->click();
        QCOMPARE(shown, QString("entry 62"));
        QCOMPARE(page(), int(TfrmPublish::pgSelectKeystore));
        // Enter goes on once the password is right; the key named after
        // the store opens with it, so the key page is skipped.
        edit("edtPassword")->setText(kStorePassword);
        edit("edtPassword")->setFocus();
        // Return acts as Next.
        QTest::keyClick(edit("edtPassword"), Qt::Key_Return);
        QCOMPARE(page(), int(TfrmPublish::pgCreateAndSign));
    }

    void wrongKeyPassword()
    {
        Open();
        button("btnNext")->click();
        child<QRadioButton>("rbUseExistsStore")->click();
        // Studio.key's only key, release, is not named after the store, so the key page opens with
        // it preselected, shows entry 42 and keeps Next off until a key password is typed.
        edit("edtLocation")->setText(fOtherStore);
        edit("edtPassword")->setText(kStorePassword);
        button("btnNext")->click();
        QCOMPARE(page(), int(TfrmPublish::pgSelectKey));
        QCOMPARE(child<QComboBox>("cbbSelectKey")->currentText(), QString("release"));
        QCOMPARE(information(), QString("entry 42"));
        QVERIFY(!button("btnNext")->isEnabled());
        // A wrong key password fails the same way as a wrong store password, and the wizard stays
        // on the key page.
        edit("edtKeyPassword")->setText("wrong-secret");
        QString shown;
        PressButton(QMessageBox::Ok, &shown);
        button("btnNext")->click();
        QCOMPARE(shown, QString("entry 62"));
        QCOMPARE(page(), int(TfrmPublish::pgSelectKey));
        edit("edtKeyPassword")->setText(kStorePassword);
        button("btnNext")->click();
        QCOMPARE(page(), int(TfrmPublish::pgCreateAndSign));
    }

    void newKey()
    {
        Open();
        button("btnNext")->click();
        child<QRadioButton>("rbCreateNewStore")->click();
        // Creating a new store disables the location field of the existing-store choice.
        QVERIFY(!edit("edtLocation")->isEnabled());
        button("btnNext")->click();
        QCOMPARE(page(), int(TfrmPublish::pgNewKey));
        QVERIFY(edit("edtNewPassword")->text().isEmpty());
        QVERIFY(edit("edtNewConfirm")->text().isEmpty());
        const QString store = path("keys/Fresh.key");
        edit("edtNewLocation")->setText(store);
        edit("edtNewPassword")->setText("secret-one");
        // A confirmation that differs from the password gives entry 41.
        edit("edtNewConfirm")->setText("secret-two");
        QCOMPARE(information(), QString("entry 41"));
        QVERIFY(!button("btnNext")->isEnabled());
        edit("edtNewConfirm")->setText("secret-one");
        // A validity of 24 is refused with entry 47, and 25 clears the message.
        edit("edtVaidity")->setText("24");
        QCOMPARE(information(), QString("entry 47"));
        edit("edtVaidity")->setText("25");
        QCOMPARE(information(), QString());
        QVERIFY(button("btnNext")->isEnabled());
        // Next creates the store file before moving on to the identity page.
        button("btnNext")->click();
        QCOMPARE(page(), int(TfrmPublish::pgCreateAndSign));
        QVERIFY(QFile::exists(store));
        // Back offers the new store for reuse.
        button("btnBack")->click();
        QCOMPARE(page(), int(TfrmPublish::pgSelectKeystore));
        QVERIFY(child<QRadioButton>("rbUseExistsStore")->isChecked());
        QCOMPARE(edit("edtLocation")->text(), store);
    }

    // Closing without a build leaves the settings as they were.
    void cancelKeepsSettings()
    {
        // loadingIcon is emptied so the change made by leaving the icons page can be seen, and
        // Cancel must undo it.
        UserSettings().loadingIcon = "";
        Open();
        button("btnNext")->click();
        QCOMPARE(UserSettings().createThumbnail, 0);
        QVERIFY(!UserSettings().loadingIcon.isEmpty());
        button("btnCancel")->click();
        QVERIFY(!fWizard->isVisible());
        QCOMPARE(fWizard->result(), int(QDialog::Rejected));
        QVERIFY(UserSettings().loadingIcon.isEmpty());
        QVERIFY(!fWizard->built());
    }

    void fullRun()
    {
        // The build needs zipalign in the build-tools folder under the SDK path set in init, and
        // apksigner on the PATH.
        if (!QFileInfo(UserSettings().androidSdk + "build-tools/debian/zipalign").isExecutable())
            SKIP_OR_FAIL_IN_CI("missing: zipalign");
        if (QStandardPaths::findExecutable("apksigner").isEmpty())
            SKIP_OR_FAIL_IN_CI("missing: apksigner");
        const QString apk = path("out/Harbour Notes.apk");
        WalkToIdentity(fStore);
        FillIdentity(apk);
        button("btnNext")->click();
        // The build runs in the background with Next off and Cancel on, so the test polls the page
        // for up to 300000 ms.
        QVERIFY(fWizard->building());
        QVERIFY(!button("btnNext")->isEnabled());
        QVERIFY(button("btnCancel")->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(page(), int(TfrmPublish::pgSignResult), 300000);
        QVERIFY2(QFile::exists(apk), qPrintable(information()));
        QCOMPARE(child<QLabel>("lblSuccess")->text(), QString("entry 66"));
        QVERIFY(button("btnOK")->isEnabled());
        QVERIFY(!button("btnCancel")->isEnabled());
        QVERIFY(!button("btnBack")->isEnabled());
        QCOMPARE(UserSettings().apkPath, apk);
        int exitCode = 0;
        // apksigner verify exits with 0 only for a properly signed package.
        const QString verified = RunTool("apksigner", {"verify", apk}, &exitCode);
        QVERIFY2(exitCode == 0, qPrintable(verified));
        // Open folder hands the app's folder to the desktop.
        emit child<QLabel>("lblOpenFolder")->linkActivated("#");
        QCOMPARE(fCatcher.urls.size(), 1);
        QCOMPARE(QFileInfo(fCatcher.urls.first().toLocalFile()).canonicalFilePath(),
                 QFileInfo(path("out")).canonicalFilePath());
        button("btnOK")->click();
        QCOMPARE(fWizard->result(), int(QDialog::Accepted));
        QVERIFY(fWizard->built());
    }

    // A build from the main window saves a magazine bound to a project
    // file and marks an unbound one changed; a cancelled wizard changes
    // neither.
    void buildFromWindow_data()
    {
        // bound means the magazine was saved to a project file before the build; build says
        // whether the wizard finishes or is cancelled.
        QTest::addColumn<bool>("bound");
        QTest::addColumn<bool>("build");
        QTest::newRow("bound, cancelled") << true << false;
        QTest::newRow("bound, built") << true << true;
        QTest::newRow("unbound, built") << false << true;
    }

    void buildFromWindow()
    {
        QFETCH(bool, bound);
        QFETCH(bool, build);
        // Only the rows that build need zipalign.
        if (build &&
            !QFileInfo(UserSettings().androidSdk + "build-tools/debian/zipalign").isExecutable())
            SKIP_OR_FAIL_IN_CI("missing: zipalign");
        TfrmMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AddPages(window, 1, path("page.jpg"));
        TUser &user = UserSettings();
        user.ApplicationName = "Harbour Notes";
        user.packageName = "harbournotes";
        user.VersionName = "1.0";
        user.androidSdk = QStringLiteral("/usr/lib/android-sdk/");
        // The data tag names the project and apk files, so the rows never share them.
        const QString project = path(QString("projects/%1.xml").arg(QTest::currentDataTag()));
        QDir().mkpath(path("projects"));
        QAction *save = window.actSaveProject();
        if (bound) {
            // After binding and saving, save is off, so if it turns on later the build caused it.
            QVERIFY(window.SaveProject(project));
            window.actSaveProjectExecute();
            QVERIFY(!save->isEnabled());
        }
        // A mark only a save of the project removes.
        const QByteArray mark = "<!-- as saved before the wizard -->\n";
        QFile file(project);
        // The mark is appended to the bound file; a save of the project rewrites the file and
        // drops it.
        if (bound) {
            QVERIFY(file.open(QIODevice::Append));
            file.write(mark);
            file.close();
        }
        const QString apk = path(QString("window/%1.apk").arg(QTest::currentDataTag()));

        // The build action opens the wizard modally, so this handler drives it: it sets fActive
        // for the helpers, then either cancels or walks a full build and presses OK.
        AnswerNextDialog([this, build, apk](QWidget *dialog) {
            fActive = qobject_cast<TfrmPublish *>(dialog);
            QVERIFY(fActive);
            if (!build) {
                button("btnCancel")->click();
                return;
            }
            WalkShownToIdentity(fStore);
            FillIdentity(apk);
            button("btnNext")->click();
            QTRY_COMPARE_WITH_TIMEOUT(page(), int(TfrmPublish::pgSignResult), 300000);
            button("btnOK")->click();
        });
        QAction *buildAction = window.findChild<QAction *>("actBuild");
        QVERIFY(buildAction->isEnabled());
        buildAction->trigger();
        // Reset once the modal wizard is gone, since fActive pointed into it.
        fActive = nullptr;

        QCOMPARE(QFile::exists(apk), build);
        QCOMPARE(window.windowTitle(), QString("Vellumet-Harbour Notes"));
        // Save is on only for an unbound magazine after a build; a bound one was saved, and a
        // cancelled wizard changes nothing.
        QCOMPARE(save->isEnabled(), !bound && build);
        if (!bound)
            return;
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        QCOMPARE(after.contains(mark), !build);
        // A saved project names the built apk by its file name.
        if (build)
            QVERIFY(after.contains(QFileInfo(apk).fileName().toUtf8()));
    }

    void cancelDuringBuild()
    {
        if (!QFileInfo(UserSettings().androidSdk + "build-tools/debian/zipalign").isExecutable())
            SKIP_OR_FAIL_IN_CI("missing: zipalign");
        const QString apk = path("cancelled/Harbour Notes.apk");
        WalkToIdentity(fStore);
        FillIdentity(apk);
        button("btnNext")->click();
        auto *bar = child<QProgressBar>("pbBuild");
        // Waits until the progress bar reaches the ps_WritePageAssets stage or the build stops,
        // whichever comes first.
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() >= ps_WritePageAssets || !fWizard->building(),
                                 120000);
        // If the build ended first, there is nothing left to cancel, so the test fails with that
        // reason.
        QVERIFY2(fWizard->building(), "the build ended before it could be cancelled");
        button("btnCancel")->click();
        // The wizard closes only after the build has stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!fWizard->isVisible(), 120000);
        QCOMPARE(fWizard->result(), int(QDialog::Rejected));
        QVERIFY(!fWizard->built());
        QVERIFY(!QFile::exists(apk));
        // No file, hidden or not, may be left in the output folder.
        QCOMPARE(QDir(path("cancelled")).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(UserSettings().apkPath.isEmpty());
    }
};

// Expands to a main that creates the application and runs every private slot, once per data row
// where a _data slot exists.
QTEST_MAIN(TestPublishWizard)
#include "tst_publishwizard.moc"
