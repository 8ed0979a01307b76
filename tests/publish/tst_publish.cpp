#include "model/coverconfig.h"
#include "model/imageinfopool.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "publish/publish.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The build pipeline on the real templates and tools: staging folder rules,
// step order, failures and cancelling.
class TestPublish : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fDir;
    QString fStore;
    TImageInfoPool fPages{TImageInfoPool::po_OwnsRecords};
    TCoverConfig fCover;

    QString path(const QString &name) const { return fDir.filePath(name); }

    // Below the temporary folder the build uses, which this test owns.
    QString workFolder() const { return path("tmp/korvane/Vellumet"); }

    QStringList stagingFolders() const
    {
        return QDir(workFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    void removeStagingFolders()
    {
        for (const QString &name : stagingFolders())
            DeleteFolder(workFolder() + "/" + name);
    }

    static QString resourcesFolder()
    {
        return QStringLiteral(VELLUMET_BINARY_DIR) + "/bin/Resources";
    }

    void publish(TPublish &publish, int bookType, const QString &storePassword = "secret77",
                 const QString &publishId = QString())
    {
        publish.PublishBook(fStore, storePassword, "magkey", storePassword, path("out/mag.apk"),
                            UserSettings().PackagePrefix, bookType, publishId);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("HOME", fDir.path().toLocal8Bit());
        QDir().mkpath(path("tmp"));
        qputenv("TMPDIR", path("tmp").toLocal8Bit());
        QVERIFY2(QFile::exists(resourcesFolder() + "/Tessaro/AndroidManifest.xml"),
                 "the app templates are not built");

        SetMessageTableEntry(55, "Template code damaged");
        SetMessageTableEntry(71, "Template copy failed");

        fStore = path("magkey.key");
        QProcess keytool;
        keytool.start("keytool", {"-genkeypair", "-keystore", fStore, "-alias", "magkey", "-keyalg",
                                  "RSA", "-keysize", "2048", "-validity", "10000", "-storepass",
                                  "secret77", "-keypass", "secret77", "-dname", "CN=Test"});
        QVERIFY(keytool.waitForFinished(60000));
        QCOMPARE(keytool.exitCode(), 0);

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
        // Without an SDK the package is copied unaligned: alignment is the
        // end-to-end test's business.
        user.androidSdk.clear();
    }

    void cleanup() { removeStagingFolders(); }

    void unknownBookTypeFails_data()
    {
        QTest::addColumn<int>("bookType");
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
        for (int i = 0; i < 2; ++i) {
            TPublish build(&fPages, &fCover);
            QList<TPublishStep> steps;
            build.setOnProgress([&steps](TPublishStep step) {
                steps << step;
                return true;
            });
            QFile::remove(path("out/mag.apk"));
            publish(build, 0);
            QVERIFY(QFile::exists(path("out/mag.apk")));
            QCOMPARE(steps.size(), int(ps_StepCount));
            for (int s = 0; s < steps.size(); ++s)
                QCOMPARE(int(steps.at(s)), s);
            used << build.stagingFolder();
            QVERIFY(!QFileInfo::exists(build.stagingFolder()));
        }
        QVERIFY(used.at(0) != used.at(1));
        QVERIFY(stagingFolders().isEmpty());
    }

    void failedBuildKeepsItsStagingFolder()
    {
        TPublish build(&fPages, &fCover);
        build.setOnProgress([](TPublishStep step) { return step != ps_SignPackage; });
        QVERIFY_THROWS_EXCEPTION(TError, publish(build, 0));
        const QStringList folders = stagingFolders();
        QCOMPARE(folders.size(), 1);
        QVERIFY2(QRegularExpression("^Tessaro[1-8]{10}$").match(folders.first()).hasMatch(),
                 qPrintable(folders.first()));
        QCOMPARE(QDir::cleanPath(build.stagingFolder()),
                 QDir::cleanPath(workFolder() + "/" + folders.first()));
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
        QVERIFY(steps.isEmpty());
        QVERIFY(build.stagingFolder().isEmpty());
        QVERIFY(stagingFolders().isEmpty());
        QVERIFY(!QFile::exists(path("out/key.apk")));
    }

    void cancelStopsBeforeTheStep()
    {
        TPublish build(&fPages, &fCover);
        build.setOnProgress([](TPublishStep step) { return step != ps_WritePageAssets; });
        QVERIFY_THROWS_EXCEPTION(TError, publish(build, 0));
        QVERIFY(QFile::exists(build.stagingFolder() + "AndroidManifest.xml"));
        QVERIFY(!QFileInfo::exists(build.stagingFolder() + "assets"));
    }

    void adsTemplateGetsThePublishId()
    {
        TPublish build(&fPages, &fCover);
        build.setOnProgress([](TPublishStep step) { return step != ps_ZipStagingFolder; });
        QVERIFY_THROWS_EXCEPTION(TError, publish(build, 1, "secret77", "pub-4711"));
        QVERIFY2(
            QRegularExpression("TessaroAdMob[1-8]{10}.$").match(build.stagingFolder()).hasMatch(),
            qPrintable(build.stagingFolder()));
        QFile images(build.stagingFolder() + "assets/images.xml");
        QVERIFY(images.open(QIODevice::ReadOnly));
        QVERIFY(images.readAll().contains("publishId=\"pub-4711\""));
    }

    void brokenTemplate_data()
    {
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("message");
        QTest::newRow("code file missing") << "code"
                                           << "Template code damaged";
        QTest::newRow("no res/raw") << "res/raw"
                                    << "Template copy failed";
    }

    void brokenTemplate()
    {
        QFETCH(QString, remove);
        QFETCH(QString, message);
        const QString root = path("templates");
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
        build.setResourceRoot(root);
        try {
            publish(build, 0);
            QFAIL("the build went through");
        } catch (const TError &error) {
            QCOMPARE(error.message(), message);
        }
        QVERIFY(QFileInfo::exists(build.stagingFolder()));
    }
};

QTEST_MAIN(TestPublish)
#include "tst_publish.moc"
