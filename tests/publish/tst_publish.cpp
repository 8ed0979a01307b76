/*
 * Runs TPublish end to end on the built app templates, a key store made by keytool, and the system
 * SDK's aligner. initTestCase points HOME and TMPDIR into a temporary folder, so every staging
 * folder lands under workFolder. It also sets the message table texts the tests compare against
 * and builds a one-page pool. Tests steer the build through setOnProgress: the callback sees each
 * TPublishStep in order, and returning false cancels before that step. cleanup unmounts any tmpfs,
 * removes staging folders, clears a pending stop request and restores the SDK setting, so each
 * test starts from the same state.
 */
#include "model/coverconfig.h"
#include "model/imageinfopool.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "publish/publish.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"
#include "toolchain/process.h"

#include "tests/acquire/support_pdffixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <unistd.h>

// The build pipeline on the real templates and tools: staging folder rules,
// step order, failures and cancelling.
class TestPublish : public QObject
{
    Q_OBJECT

private:
    // HOME and TMPDIR both point inside this folder, so the key store, pages, outputs and staging
    // folders all go when it does.
    QTemporaryDir fDir;
    QString fStore;
    // This pool owns its records, so the page created in initTestCase is deleted with it.
    TImageInfoPool fPages{TImageInfoPool::po_OwnsRecords};
    TCoverConfig fCover;
    // Set by fullTemporaryDisk, so cleanup unmounts the tmpfs even when that test fails partway.
    bool fMounted = false;

    QString path(const QString &name) const { return fDir.filePath(name); }

    // Below the temporary folder the build uses, which this test owns.
    QString workFolder() const { return path("tmp/korvane/Vellumet"); }

    QStringList stagingFolders() const
    {
        // The list is sorted by name so it can be compared with a sorted expected list.
        return QDir(workFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    void removeStagingFolders()
    {
        for (const QString &name : stagingFolders())
            DeleteFolder(workFolder() + "/" + name);
    }

    static QString resourcesFolder()
    {
        // VELLUMET_BINARY_DIR comes from the build; the templates live under its bin/Resources.
        return QStringLiteral(VELLUMET_BINARY_DIR) + "/bin/Resources";
    }

    void publish(TPublish &publish, int bookType, const QString &storePassword = "secret77",
                 const QString &publishId = QString())
    {
        // The same password serves as store and key password; the default matches the key made in
        // initTestCase.
        publish.PublishBook(fStore, storePassword, "magkey", storePassword, path("out/mag.apk"),
                            UserSettings().PackagePrefix, bookType, publishId);
    }

private slots:
    void initTestCase()
    {
        // Test mode moves the standard writable locations, which lie under the redirected HOME.
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", fDir.path().toLocal8Bit());
        QDir().mkpath(path("tmp"));
        // The build's temporary folder follows TMPDIR, which puts its staging folders under
        // workFolder.
        qputenv("TMPDIR", path("tmp").toLocal8Bit());
        QVERIFY2(QFile::exists(resourcesFolder() + "/Tessaro/AndroidManifest.xml"),
                 "the app templates are not built");

        // The tests compare whole messages, so these entries fix the texts and their %d and %s
        // placeholders.
        SetMessageTableEntry(55, "Template code damaged");
        SetMessageTableEntry(71, "Template copy failed");
        SetMessageTableEntry(142, "Cancelled");
        SetMessageTableEntry(143, "Page %d: picture %s");
        SetMessageTableEntry(144, "Page %d: PDF %s, page %d");
        SetMessageTableEntry(145, "Destination %s is an input");
        SetMessageTableEntry(146, "Destination %s is a folder");
        SetMessageTableEntry(148, "No aligner in %s");

        fStore = path("magkey.key");
        QProcess keytool;
        // Creates an RSA key named magkey whose store and key share the password secret77; up to a
        // minute is allowed.
        keytool.start("keytool", {"-genkeypair", "-keystore", fStore, "-alias", "magkey", "-keyalg",
                                  "RSA", "-keysize", "2048", "-validity", "10000", "-storepass",
                                  "secret77", "-keypass", "secret77", "-dname", "CN=Test"});
        QVERIFY(keytool.waitForFinished(60000));
        QCOMPARE(keytool.exitCode(), 0);

        // A 200 by 280 dark blue JPEG is the single page; it serves as both the page's image and
        // its file.
        QImage picture(200, 280, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(path("page.jpg")));
        auto *page = new TImageInfo;
        page->setResourceImage(path("page.jpg"));
        page->setResourceFile(path("page.jpg"));
        fPages.put(page);

        TUser &user = UserSettings();
        user.ApplicationName = "Pipeline";
        user.PackagePrefix = "com.korvane.magazine";
        user.packageName = "pipeline";
        user.VersionName = "1.0";
        user.androidSdk = SystemSdk();
        // SystemSdk is empty unless the aligner is executable, so the run stops here without one.
        QVERIFY2(!user.androidSdk.isEmpty(), "no SDK folder with an aligner");
    }

    void cleanup()
    {
        if (fMounted) {
            // Unmounting first throws away the tmpfs with whatever the build left on it; the
            // removal below then sees the folder underneath.
            QProcess::execute("umount", {workFolder()});
            fMounted = false;
        }
        removeStagingFolders();
        // A stop requested by one test would otherwise cancel the next build.
        ClearStopRequest();
        // noAlignerStopsBeforeStaging changes the SDK folder, so it is reset after every test.
        UserSettings().androidSdk = SystemSdk();
    }

    static QString SystemSdk()
    {
        const QString sdk = QStringLiteral("/usr/lib/android-sdk/");
        // Looks only at the Debian-packaged SDK layout and returns an empty string when the
        // aligner there is not executable.
        return QFileInfo(sdk + "build-tools/debian/zipalign").isExecutable() ? sdk : QString();
    }

    // Builds and returns the error's message; empty when the build went through.
    QString publishError(TPublish &build, const QString &destination)
    {
        try {
            // Book type 0 with no publish id; the passwords match the key from initTestCase.
            build.PublishBook(fStore, "secret77", "magkey", "secret77", destination,
                              UserSettings().PackagePrefix, 0, QString());
        } catch (const TError &error) {
            return error.message();
        }
        return QString();
    }

    void unknownBookTypeFails_data()
    {
        QTest::addColumn<int>("bookType");
        // Types 0 and 1 build elsewhere in this test; 2 and -1 must throw before any staging
        // folder exists.
        QTest::newRow("2") << 2;
        QTest::newRow("-1") << -1;
    }

    void unknownBookTypeFails()
    {
        QFETCH(int, bookType);
        TPublish build(&fPages, &fCover);
        QVERIFY_THROWS_EXCEPTION(TError, publish(build, bookType));
        QVERIFY(build.stagingFolder().isEmpty());
        QVERIFY(stagingFolders().isEmpty());
    }

    void buildsUseFreshStagingFoldersAndRemoveThem()
    {
        QStringList used;
        // Two builds in a row show that each one picks its own folder and cleans it up.
        for (int i = 0; i < 2; ++i) {
            TPublish build(&fPages, &fCover);
            QList<TPublishStep> steps;
            build.setOnProgress([&steps](TPublishStep step) {
                steps << step;
                return true;
            });
            // The old output is removed so the check below proves this build wrote it.
            QFile::remove(path("out/mag.apk"));
            publish(build, 0);
            QVERIFY(QFile::exists(path("out/mag.apk")));
            // The callback runs once per step, in order, for steps 0 up to ps_StepCount - 1.
            QCOMPARE(steps.size(), int(ps_StepCount));
            for (int s = 0; s < steps.size(); ++s)
                QCOMPARE(int(steps.at(s)), s);
            used << build.stagingFolder();
            // A build that succeeds deletes its staging folder.
            QVERIFY(!QFileInfo::exists(build.stagingFolder()));
        }
        QVERIFY(used.at(0) != used.at(1));
        QVERIFY(stagingFolders().isEmpty());
    }

    void failedBuildKeepsItsStagingFolder()
    {
        TPublish build(&fPages, &fCover);
        // Returning false at ps_SignPackage cancels after staging is done, so the folder is full
        // when the build fails.
        build.setOnProgress([](TPublishStep step) { return step != ps_SignPackage; });
        QVERIFY_THROWS_EXCEPTION(TError, publish(build, 0));
        const QStringList folders = stagingFolders();
        QCOMPARE(folders.size(), 1);
        // The folder name is "Tessaro" followed by ten digits from 1 to 8.
        QVERIFY2(QRegularExpression("^Tessaro[1-8]{10}$").match(folders.first()).hasMatch(),
                 qPrintable(folders.first()));
        // Both sides are cleaned because stagingFolder carries a trailing separator and is used as
        // a prefix below.
        QCOMPARE(QDir::cleanPath(build.stagingFolder()),
                 QDir::cleanPath(workFolder() + "/" + folders.first()));
        // The page list and the code file were both written before the cancel.
        QVERIFY(QFile::exists(build.stagingFolder() + "assets/images.xml"));
        QVERIFY(QFile::exists(build.stagingFolder() + "classes.dex"));
    }

    // A key that cannot sign stops the build before anything is staged, with
    // one sentence that says what is wrong.
    void unusableKeyStopsBeforeStaging_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("storePassword");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("keyPassword");
        QTest::addColumn<QString>("message");
        // In the expected message, %1 is replaced by the full path of the store.
        QTest::newRow("wrong store password")
            << "magkey.key"
            << "wrong-password"
            << "magkey"
            << "secret77" << QString("The password of the key store %1 is wrong.");
        QTest::newRow("no such key")
            << "magkey.key"
            << "secret77"
            << "otherkey"
            << "secret77" << QString("The key store %1 holds no key named \"otherkey\".");
        // This store is made on first use, with store and key passwords that differ.
        QTest::newRow("wrong key password")
            << "twopass.jks"
            << "store-pass1"
            << "signer"
            << "not-the-key-pass" << QString("The password of the key \"signer\" is wrong.");
        QTest::newRow("not a key store")
            << "notes.txt"
            << "secret77"
            << "magkey"
            << "secret77" << QString("The file %1 is not a key store.");
        QTest::newRow("empty file") << "empty.key"
                                    << "secret77"
                                    << "magkey"
                                    << "secret77" << QString("The file %1 is not a key store.");
        QTest::newRow("missing file") << "missing.key"
                                      << "secret77"
                                      << "magkey"
                                      << "secret77" << QString("The key store %1 does not exist.");
    }

    void unusableKeyStopsBeforeStaging()
    {
        QFETCH(QString, store);
        QFETCH(QString, storePassword);
        QFETCH(QString, alias);
        QFETCH(QString, keyPassword);
        QFETCH(QString, message);
        // A JKS store keeps a key password of its own.
        if (store == "twopass.jks" && !QFile::exists(path(store))) {
            QProcess keytool;
            keytool.start("keytool", {"-genkeypair", "-storetype", "JKS", "-keystore", path(store),
                                      "-alias", "signer", "-keyalg", "RSA", "-storepass",
                                      "store-pass1", "-keypass", "key-pass1", "-dname", "CN=Two"});
            QVERIFY(keytool.waitForFinished(60000));
            QCOMPARE(keytool.exitCode(), 0);
        }
        // The two bad stores are rewritten for every row, so each row finds them whatever ran
        // before.
        QFile notes(path("notes.txt"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a key store\n");
        notes.close();
        QFile empty(path("empty.key"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();

        TPublish build(&fPages, &fCover);
        QList<TPublishStep> steps;
        build.setOnProgress([&steps](TPublishStep step) {
            steps << step;
            return true;
        });
        try {
            build.PublishBook(path(store), storePassword, alias, keyPassword, path("out/key.apk"),
                              UserSettings().PackagePrefix, 0, QString());
            QFAIL("the build went through");
        } catch (const TError &error) {
            QCOMPARE(error.message(), QString(message).replace("%1", path(store)));
        }
        // No progress step was reported, so the key check runs before the first step.
        QVERIFY(steps.isEmpty());
        QVERIFY(build.stagingFolder().isEmpty());
        QVERIFY(stagingFolders().isEmpty());
        QVERIFY(!QFile::exists(path("out/key.apk")));
    }

    void cancelStopsBeforeTheStep()
    {
        TPublish build(&fPages, &fCover);
        // Cancelling at ps_WritePageAssets leaves the copied template but no page files.
        build.setOnProgress([](TPublishStep step) { return step != ps_WritePageAssets; });
        QVERIFY_THROWS_EXCEPTION(TError, publish(build, 0));
        QVERIFY(QFile::exists(build.stagingFolder() + "AndroidManifest.xml"));
        // The template brings pdf.js below assets/; no page file is there yet.
        QCOMPARE(QDir(build.stagingFolder() + "assets")
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"pdfjs"}));
    }

    void adsTemplateGetsThePublishId()
    {
        TPublish build(&fPages, &fCover);
        // Book type 1 selects the AdMob template; cancelling before zipping keeps its staging
        // folder to inspect.
        build.setOnProgress([](TPublishStep step) { return step != ps_ZipStagingFolder; });
        QVERIFY_THROWS_EXCEPTION(TError, publish(build, 1, "secret77", "pub-4711"));
        // The final "." in the pattern matches the trailing separator of stagingFolder.
        QVERIFY2(
            QRegularExpression("TessaroAdMob[1-8]{10}.$").match(build.stagingFolder()).hasMatch(),
            qPrintable(build.stagingFolder()));
        QFile images(build.stagingFolder() + "assets/images.xml");
        QVERIFY(images.open(QIODevice::ReadOnly));
        // The publish id ends up as an attribute in the page list.
        QVERIFY(images.readAll().contains("publishId=\"pub-4711\""));
    }

    // The destination is refused before anything is written when it is a
    // file the build reads or a folder; the file stays as it was.
    void destinationRefused_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("message");
        QTest::newRow("the key store") << "magkey.key"
                                       << "Destination %1 is an input";
        QTest::newRow("the page picture") << "page.jpg"
                                          << "Destination %1 is an input";
        QTest::newRow("the project file") << "project.xml"
                                          << "Destination %1 is an input";
        // A hard link to the page picture has a different name but is the same file, and it must
        // still be refused.
        QTest::newRow("another name of the page picture") << "page-link.jpg"
                                                          << "Destination %1 is an input";
        QTest::newRow("a folder") << "out"
                                  << "Destination %1 is a folder";
    }

    void destinationRefused()
    {
        QFETCH(QString, destination);
        QFETCH(QString, message);
        QDir().mkpath(path("out"));
        // project.xml is handed to the build as an input file further down.
        if (!QFileInfo::exists(path("project.xml"))) {
            QFile project(path("project.xml"));
            QVERIFY(project.open(QIODevice::WriteOnly));
            project.write("<project/>");
        }
        // The link is made once with POSIX link(); it fails if the name already exists.
        if (!QFileInfo::exists(path("page-link.jpg")))
            QVERIFY(::link(QFile::encodeName(path("page.jpg")).constData(),
                           QFile::encodeName(path("page-link.jpg")).constData()) == 0);
        const QString target = path(destination);
        QFile before(target);
        // A destination that cannot be read, such as the folder, leaves the bytes empty.
        const QByteArray bytes = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
        before.close();

        TPublish build(&fPages, &fCover);
        build.setInputFiles({path("project.xml")});
        QCOMPARE(publishError(build, target), message.arg(target));
        QVERIFY(build.stagingFolder().isEmpty());
        QVERIFY(stagingFolders().isEmpty());
        QFile after(target);
        // Skipped when the target cannot be opened as a file; otherwise it must be unchanged byte
        // for byte.
        if (after.open(QIODevice::ReadOnly))
            QCOMPARE(after.readAll(), bytes);
    }

    // A page the build cannot use stops it before staging, naming the page
    // and its file.
    void unusablePage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");
        // The good page from fPages comes first, so the bad one is page 2. PDF pages are shown as
        // index + 1: index 2 gives "page 3" and -1 gives "page 0".
        QTest::newRow("missing picture") << "missing" << 0 << "Page 2: picture %1";
        QTest::newRow("empty picture") << "empty" << 0 << "Page 2: picture %1";
        QTest::newRow("damaged picture") << "damaged" << 0 << "Page 2: picture %1";
        QTest::newRow("cut-off picture") << "cut" << 0 << "Page 2: picture %1";
        QTest::newRow("PNG with damaged data") << "damaged-png" << 0 << "Page 2: picture %1";
        QTest::newRow("damaged PDF") << "damaged.pdf" << 0 << "Page 2: PDF %1, page 1";
        QTest::newRow("PDF locked by a password") << "locked.pdf" << 0 << "Page 2: PDF %1, page 1";
        QTest::newRow("page beyond the PDF") << "good.pdf" << 2 << "Page 2: PDF %1, page 3";
        QTest::newRow("negative page index") << "good.pdf" << -1 << "Page 2: PDF %1, page 0";
        QTest::newRow("PDF without pages") << "empty.pdf" << 0 << "Page 2: PDF %1, page 1";
        // An empty message means the page passes and the build runs until the callback cancels it.
        QTest::newRow("last page of the PDF") << "good.pdf" << 1 << "";
    }

    void unusablePage()
    {
        QFETCH(QString, kind);
        QFETCH(int, index);
        QFETCH(QString, message);
        QDir().mkpath(path("bad"));
        // A valid 300 by 400 JPEG is encoded in memory so that part of it can be cut off below.
        QImage picture(300, 400, QImage::Format_RGB32);
        picture.fill(Qt::darkRed);
        QByteArray jpeg;
        {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "JPG");
        }
        pdffixture::TPage pdfPage;
        pdfPage.lines = {"Harbour"};
        pdffixture::TDocument document;
        // The two-page PDF makes index 1 valid and index 2 out of range.
        document.pages = {pdfPage, pdfPage};
        QByteArray bytes;
        if (kind == "empty")
            bytes = "";
        else if (kind == "damaged")
            bytes = "not a picture at all";
        else if (kind == "cut")
            bytes = jpeg.left(jpeg.size() / 3);
        else if (kind == "damaged-png") {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            buffer.close();
            // The header stays readable; the picture data does not.
            for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i)
                bytes[i] = char(~bytes[i]);
        } else if (kind == "damaged.pdf")
            bytes = pdffixture::MakePdf(document).left(200);
        else if (kind == "good.pdf")
            bytes = pdffixture::MakePdf(document);
        else if (kind == "empty.pdf")
            bytes = pdffixture::MakePdf(pdffixture::TDocument());
        else if (kind == "locked.pdf") {
            document.userPassword = "secret";
            bytes = pdffixture::MakePdf(document);
        }
        const bool pdf = kind.endsWith(".pdf");
        // PDF kinds keep their name, "damaged-png" gets ".png" and the rest get ".jpg"; for
        // example "cut" becomes bad/cut.jpg.
        const QString file =
            path("bad/") + (pdf ? kind : kind + (kind.endsWith("png") ? ".png" : ".jpg"));
        // Clears the file from an earlier row, so the "missing" row really finds nothing.
        QFile::remove(file);
        if (kind != "missing")
            QVERIFY(pdffixture::WriteFile(file, bytes));

        // This pool only refers to its pages: the first belongs to fPages and the second lives on
        // the stack.
        TImageInfoPool pages(TImageInfoPool::po_RefersOnly);
        pages.put(fPages.list().first());
        TImageInfo page;
        page.setResourceType(pdf ? irt_Pdf : irt_Image);
        // For a PDF the image is the good page.jpg, so only the PDF file and its page index are
        // checked.
        page.setResourceImage(pdf ? path("page.jpg") : file);
        page.setResourceFile(file);
        page.setResourceIndex(index);
        pages.put(&page);
        QFile::remove(path("out/mag.apk"));
        TPublish build(&pages, &fCover);
        // Building is not this test's business once the pages have passed.
        build.setOnProgress([](TPublishStep step) { return step < ps_CreateStagingFolder; });
        const QString error = publishError(build, path("out/mag.apk"));
        if (message.isEmpty()) {
            // "Cancelled" shows the pages passed and the build reached the staging step.
            QCOMPARE(error, QString("Cancelled"));
        } else {
            QCOMPARE(error, message.arg(file));
            QVERIFY(build.stagingFolder().isEmpty());
        }
        QVERIFY(!QFile::exists(path("out/mag.apk")));
    }

    void noAlignerStopsBeforeStaging_data()
    {
        QTest::addColumn<QString>("sdk");
        QTest::addColumn<QString>("lookedIn");
        // With no SDK set, the message names the missing setting instead of a folder.
        QTest::newRow("no SDK folder set") << ""
                                           << "(no Android SDK folder is set)";
        QTest::newRow("SDK without build tools") << "emptysdk/"
                                                 << "emptysdk/tools";
    }

    void noAlignerStopsBeforeStaging()
    {
        QFETCH(QString, sdk);
        QFETCH(QString, lookedIn);
        // Relative names become paths under the test folder; the fake SDK has platform-tools but
        // no build tools.
        if (!sdk.isEmpty()) {
            QDir().mkpath(path(sdk + "platform-tools"));
            sdk = path(sdk);
            lookedIn = path(lookedIn);
        }
        UserSettings().androidSdk = sdk;
        QDir().mkpath(path("out"));
        QFile old(path("out/mag.apk"));
        // An earlier output is written first so the test can show that a refused build leaves it
        // untouched.
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("the previous build");
        old.close();
        TPublish build(&fPages, &fCover);
        QCOMPARE(publishError(build, path("out/mag.apk")), "No aligner in " + lookedIn);
        QVERIFY(stagingFolders().isEmpty());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the previous build"));
    }

    // A failed build keeps its staging folder for inspection, and only the
    // latest: earlier failed ones go, a folder a running build holds stays.
    void failedBuildsKeepOnlyTheLatestStagingFolder()
    {
        // Two folders from earlier failures; the second is held through a lock file named after it
        // with ".lock".
        QDir().mkpath(workFolder() + "/Tessaro1111111111");
        QDir().mkpath(workFolder() + "/Tessaro2222222222");
        QLockFile running(workFolder() + "/Tessaro2222222222.lock");
        // A timeout of 0 means the lock is tried once, without waiting.
        QVERIFY(running.tryLock(0));
        // "Notes" does not follow the staging folder naming pattern and must be left alone.
        QDir().mkpath(workFolder() + "/Notes");

        QString latest;
        // Each of the two failed builds must remove earlier failed folders that no running build
        // holds, keeping its own.
        for (int i = 0; i < 2; ++i) {
            TPublish build(&fPages, &fCover);
            build.setOnProgress([](TPublishStep step) { return step != ps_SignPackage; });
            QVERIFY_THROWS_EXCEPTION(TError, publish(build, 0));
            latest = QFileInfo(ExcludeBackslash(build.stagingFolder())).fileName();
        }
        // Unlocking removes the lock file, so the folder check at the end expects no files at all.
        running.unlock();
        // Tessaro1111111111 and the first build's folder are gone; the locked folder and Notes
        // remain.
        QStringList expected = {"Notes", "Tessaro2222222222", latest};
        expected.sort();
        QCOMPARE(stagingFolders(), expected);
        QCOMPARE(QDir(workFolder()).entryList(QDir::Files), QStringList());
    }

    // A stop request (an interrupt) stops the build at its next step and
    // leaves no staging folder; the destination stays as it was.
    void stopRequestLeavesNothing_data()
    {
        QTest::addColumn<int>("step");
        QTest::newRow("before the pages") << int(ps_WritePageAssets);
        QTest::newRow("before signing") << int(ps_SignPackage);
    }

    void stopRequestLeavesNothing()
    {
        QFETCH(int, step);
        QDir().mkpath(path("out"));
        QFile old(path("out/mag.apk"));
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("the previous build");
        old.close();
        TPublish build(&fPages, &fCover);
        // The callback keeps returning true, so the cancel comes only from the stop request.
        build.setOnProgress([step](TPublishStep current) {
            if (current == step)
                RequestStop();
            return true;
        });
        QCOMPARE(publishError(build, path("out/mag.apk")), QString("Cancelled"));
        // The build had picked a staging folder but removed it when it stopped.
        QVERIFY(!build.stagingFolder().isEmpty());
        QVERIFY(stagingFolders().isEmpty());
        QCOMPARE(QDir(workFolder()).entryList(QDir::Files), QStringList());
        // Hidden files are listed too, so a leftover partial file beside the destination would be
        // caught.
        QCOMPARE(QDir(path("out")).entryList(QDir::Files | QDir::Hidden), QStringList({"mag.apk"}));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the previous build"));
    }

    // A temporary folder that runs full mid-build is named as such, not by
    // whatever a tool printed when its write failed.
    void fullTemporaryDisk()
    {
        QDir().mkpath(workFolder());
        // A 256 KB tmpfs over workFolder is too small for a build; mounting usually needs root, so
        // the test skips otherwise.
        fMounted = QProcess::execute(
                       "mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", workFolder()}) == 0;
        if (!fMounted)
            QSKIP("this machine lets no test mount a disk of its own");
        // Entry 147 is set only here because only this test expects it.
        SetMessageTableEntry(147, "Cannot write %s: %s");
        QFile::remove(path("out/mag.apk"));
        TPublish build(&fPages, &fCover);
        const QString error = publishError(build, path("out/mag.apk"));
        // The message names the staging folder in native separators together with the system's
        // text for ENOSPC.
        QCOMPARE(error,
                 QString("Cannot write %1: %2")
                     .arg(QDir::toNativeSeparators(build.stagingFolder()), strerror(ENOSPC)));
        QVERIFY(!QFile::exists(path("out/mag.apk")));
    }

    void brokenTemplate_data()
    {
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("message");
        QTest::newRow("code file missing") << "code"
                                           << "Template code damaged";
        // The cause comes with the message: which file and why.
        QTest::newRow("no res/raw") << "res/raw"
                                    << "Template copy failed\n%1/Tessaro/res/raw: missing from the "
                                       "app template";
    }

    void brokenTemplate()
    {
        QFETCH(QString, remove);
        QFETCH(QString, message);
        const QString root = path("templates");
        // Starts from a fresh copy, since the previous row damaged it.
        DeleteFolder(root);
        QVERIFY(CopyFolder(resourcesFolder() + "/Tessaro", root + "/Tessaro"));
        if (remove == "code") {
            // The enciphered code file is the one file of the template root
            // that is neither the manifest, the resource table nor the
            // optional descriptor.
            const QStringList files = QDir(root + "/Tessaro").entryList(QDir::Files);
            for (const QString &file : files) {
                if (file != "AndroidManifest.xml" && file != "resources.arsc" &&
                    file != "assembly-descriptor.xml")
                    QVERIFY(QFile::remove(root + "/Tessaro/" + file));
            }
        } else {
            QVERIFY(DeleteFolder(root + "/Tessaro/" + remove));
        }
        TPublish build(&fPages, &fCover);
        // Points the build at the damaged copy instead of the built resources.
        build.setResourceRoot(root);
        try {
            publish(build, 0);
            QFAIL("the build went through");
        } catch (const TError &error) {
            QCOMPARE(error.message(), message.contains("%1") ? message.arg(root) : message);
        }
        // The failed build keeps its staging folder.
        QVERIFY(QFileInfo::exists(build.stagingFolder()));
    }
};

QTEST_MAIN(TestPublish)
#include "tst_publish.moc"
