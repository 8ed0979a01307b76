// Starts the real program the way a user does, in an empty home folder.
#include "persist/xmlhelper.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Expected child tag names of the Configs root, in the order the program writes them; the test
// compares the whole list, so an added, dropped, renamed or reordered setting fails it.
const QStringList kSettingNames = {"loadProjectFile",
                                   "saveProjectFile",
                                   "loadPackageFile",
                                   "savePackageFile",
                                   "keyStorePath",
                                   "newKeyStorePath",
                                   "apkPath",
                                   "admobPublishId",
                                   "packageName",
                                   "loadImagePath",
                                   "loadImageFolder",
                                   "loadPDFPath",
                                   "ApplicationName",
                                   "VersionCode",
                                   "VersionName",
                                   "PackagePrefix",
                                   "magazineType",
                                   "qualityType",
                                   "qualityValue",
                                   "clearCache",
                                   "pdfStorage",
                                   "gsPath",
                                   "applicationIcon",
                                   "loadingIcon",
                                   "thumbnailIcon",
                                   "createThumbnail",
                                   "imageAudioFile",
                                   "androidSdk",
                                   "coverPath",
                                   "lockOrientation",
                                   "orientationType",
                                   "needAudio",
                                   "in_Start",
                                   "in_Ok",
                                   "in_Cancel",
                                   "in_Return",
                                   "in_Cover",
                                   "in_Author",
                                   "in_Blog",
                                   "in_Contact",
                                   "in_Website",
                                   "in_Description",
                                   "in_Bookmark",
                                   "in_AddBookmark",
                                   "in_FirstPage",
                                   "in_LastPage",
                                   "in_BitmapOOM",
                                   "in_NextNotReady",
                                   "in_Error",
                                   "in_InputNumber",
                                   "in_NoSDCard",
                                   "in_NoNumber",
                                   "in_DelBookMark",
                                   "in_NeedTitle",
                                   "author",
                                   "website",
                                   "description",
                                   "blog_url",
                                   "contact_email",
                                   "showAuthor",
                                   "showBlog",
                                   "showContact",
                                   "gsPathType",
                                   "addCover",
                                   "textDirection",
                                   "embeddedImagePath",
                                   "embeddedAudioPath",
                                   "embeddedVideoPath",
                                   "runAppPath",
                                   "embeddedGifPath",
                                   "pdfRenderer"};

} // namespace

// Runs the built program twice as child processes that share one pair of temporary folders,
// checking what a first start leaves on disk and that a second copy exits while the first keeps
// running.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Both temporary folders are made with the test object and removed with their contents when it
    // is destroyed, so a run starts from empty folders.
    QTemporaryDir fHome;
    QTemporaryDir fTemp;

    // Call on each process before start(); both copies get the same HOME and TMPDIR, so they share
    // one data folder.
    void prepare(QProcess &process)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", fHome.path());
        env.insert("TMPDIR", fTemp.path());
        // The offscreen platform lets the program make its windows without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Removing these keeps folders named in the caller's environment from replacing the
        // locations under HOME that the paths checked below rely on.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
            env.remove(name);
        process.setProcessEnvironment(env);
        // The build-directory macro is joined to the literal at compile time, so the program path
        // is fixed by the build.
        process.setProgram(QStringLiteral(VELLUMET_BINARY_DIR "/bin/vellumet"));
        // Child output goes straight to the test's own stdout and stderr, so nothing is left to
        // read back from the QProcess objects.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }

private slots:
    void firstStartCreatesFoldersAndSettings()
    {
        const QString data = fHome.filePath("Documents/korvane/Vellumet");
        const QString settingsFile = data + "/UserConfig.xml";

        QProcess first;
        prepare(first);
        first.start();
        QVERIFY(first.waitForStarted());
        // The settings file is polled for up to 60 seconds; the folder checks follow it, so they
        // run only once startup has written the settings.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settingsFile), 60000);
        QVERIFY(QDir(data + "/Magazines").exists());
        QVERIFY(QDir(data + "/Projects").exists());

        // A second copy ends at once, without a window, while the first runs.
        QProcess second;
        prepare(second);
        second.start();
        // The second copy must end on its own within 30 seconds, normally and with exit code 0; a
        // crash or a hang fails here.
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // A first copy still running shows that the second neither took over from it nor stopped
        // it.
        QCOMPARE(first.state(), QProcess::Running);

        // The settings file is parsed only after the first copy has ended, so no write by the
        // running program can overlap the read.
        first.terminate();
        QVERIFY(first.waitForFinished(30000));

        TXmlHelper xml(settingsFile, xhm_read_file);
        QCOMPARE(xml.RootNode().tagName(), QString("Configs"));
        // Tag names of the root's element children in document order; firstChildElement and
        // nextSiblingElement skip text and comment nodes.
        QStringList names;
        for (QDomElement e = xml.RootNode().firstChildElement(); !e.isNull();
             e = e.nextSiblingElement())
            names << e.tagName();
        QCOMPARE(names, kSettingNames);

        const QDomElement root = xml.RootNode();
        QCOMPARE(xml.getValueOfChild(root, "ApplicationName"), QString("New magazine"));
        QCOMPARE(xml.getValueOfChild(root, "PackagePrefix"), QString("com.korvane.magazine"));
        QCOMPARE(xml.getValueOfChild(root, "VersionCode"), QString("1"));
        QCOMPARE(xml.getValueOfChild(root, "VersionName"), QString("1.0"));
        // packageName must be one or more capital ASCII letters: "ABC" passes, while "abc", "AB1"
        // or an empty value fail, and the failure message shows the value.
        const QString packageName = xml.getValueOfChild(root, "packageName");
        QVERIFY2(QRegularExpression("^[A-Z]+$").match(packageName).hasMatch(),
                 qPrintable(packageName));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
