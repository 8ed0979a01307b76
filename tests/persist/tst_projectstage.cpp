// Reading a project file into objects of its own.
#include "model/imageinfopool.h"
#include "persist/projectstage.h"
#include "persist/user.h"
#include "toolchain/apperror.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Checks that staging a saved project builds settings, custom content and pages of its own, and
// leaves the caller's current settings untouched, whether the read succeeds or fails.
class TestProjectStage : public QObject
{
    Q_OBJECT

private:
    // Holds the picture and project files of every case; QTemporaryDir removes the folder when the
    // test object is destroyed.
    QTemporaryDir fDir;

    // Saves a project with one custom entry and one page backed by a real 4 by 4 PNG, and returns
    // the empty string if saving fails, so callers test the result with isEmpty.
    QString SavedProject(const QString &name)
    {
        const QString picture = fDir.filePath("page.png");
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(picture);
        TUser settings;
        settings.ApplicationName = "From file";
        settings.author = "File author";
        TCustomContent custom;
        custom.Add({"k", "v"});
        TImageInfoPool pages;
        auto *page = new TImageInfo;
        page->setResourceImage(picture);
        pages.put(page);
        const QString path = fDir.filePath(name);
        if (!SaveProjectFile(path, settings, custom, pages.list()))
            return {};
        return path;
    }

private slots:
    void readsIntoItsOwnObjects()
    {
        const QString path = SavedProject("good.xml");
        QVERIFY(!path.isEmpty());
        TUser current;
        current.ApplicationName = "Open magazine";
        current.gsPath = "/opt/gs";
        // The current settings serve as the base for values the file lacks, yet the next line
        // shows they are not written to.
        TStagedProject staged = StageProjectFile(path, current);
        QCOMPARE(current.ApplicationName, QString("Open magazine"));
        QCOMPARE(staged.settings->ApplicationName, QString("From file"));
        QCOMPARE(staged.settings->author, QString("File author"));
        // What the file does not hold carries over from the current settings.
        QCOMPARE(staged.settings->gsPath, QString("/opt/gs"));
        QVERIFY(staged.hasCover);
        QCOMPARE(staged.custom.Count(), 1);
        QCOMPARE(staged.pages->list().size(), 1);
        // The staged settings carry no config file path.
        QVERIFY(staged.settings->configFilePath().isEmpty());

        // Release hands the pages to the caller and leaves the pool empty, so deleting them here
        // with qDeleteAll is the caller's job.
        const TImageInfoList taken = staged.pages->Release();
        QCOMPARE(taken.size(), 1);
        QVERIFY(staged.pages->list().isEmpty());
        qDeleteAll(taken);
    }

    void failureKeepsNothing()
    {
        const QString path = fDir.filePath("broken.xml");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The project element is never closed, so the file is cut short.
        file.write("<project><config><ApplicationName>X</ApplicationName></config>");
        file.close();
        TUser current;
        current.ApplicationName = "Open magazine";
        // Reading throws TError, and the next check shows the current settings keep their value.
        QVERIFY_THROWS_EXCEPTION(TError, StageProjectFile(path, current));
        QCOMPARE(current.ApplicationName, QString("Open magazine"));
    }

    // One property each of string, int and bool type.
    void copyTakesEveryProperty()
    {
        TUser from;
        from.ApplicationName = "A";
        from.VersionCode = 7;
        from.needAudio = true;
        from.embeddedGifPath = "/g.gif";
        TUser to;
        CopyUserSettings(from, to);
        QCOMPARE(to.ApplicationName, QString("A"));
        QCOMPARE(to.VersionCode, 7);
        QCOMPARE(to.needAudio, true);
        QCOMPARE(to.embeddedGifPath, QString("/g.gif"));
    }
};

QTEST_GUILESS_MAIN(TestProjectStage)
#include "tst_projectstage.moc"
