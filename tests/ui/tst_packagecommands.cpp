// Exporting and importing magazine packages through the main window's commands.
#include "model/imageinfopool.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "support_dialogs.h"
#include "ui/mainwindow.h"
#include "ui/pagelistpanel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPackageCommands : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fHome;
    QString fData;

    void Trigger(TfrmMain &window, const char *action)
    {
        window.findChild<QAction *>(action)->trigger();
    }

private slots:
    void initTestCase()
    {
        fData = UseTemporaryHome(fHome.path());
        LoadProgramMessageTable();
        // A non-empty entry 210 shows that the message table was loaded before any export.
        QVERIFY(!MessageTableEntry(210).isEmpty());
    }

    void exportThenImport()
    {
        TfrmMain window;
        window.show();
        const QString picture = fHome.filePath("pictures/one.png");
        QDir().mkpath(fHome.filePath("pictures"));
        QImage image(40, 60, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picture));
        auto *page = new TImageInfo;
        page->setResourceImage(picture);
        // The page's image and file point at the same picture.
        page->setResourceFile(picture);
        GetImageInfoPool()->put(page);
        window.pageList()->setPages(GetImageInfoPool()->list());
        // The slash is left out of the project file name: "Tide/Times" gives TideTimes.xml.
        UserSettings().ApplicationName = "Tide/Times";
        window.MarkModified();

        // A never-saved magazine is saved beside the package under its name.
        QDir().mkpath(fHome.filePath("out"));
        const QString package = fHome.filePath("out/tide.amp");
        const QString project = fHome.filePath("out/TideTimes.xml");
        QString shown;
        // The callback runs after the file choice and answers the next message box, copying its
        // text into shown.
        ChooseFile(package, [&] { PressButton(QMessageBox::Ok, &shown); });
        Trigger(window, "actExportProject");
        QCOMPARE(shown, FormatMessage(98, {package}));
        QCOMPARE(window.projectPath(), project);
        // A ZIP file begins with the bytes "PK".
        QVERIFY(ReadAll(package).startsWith("PK"));

        // Exporting over it asks first, naming the project file; No keeps it.
        const QByteArray exported = ReadAll(package);
        ChooseFile(package, [&] { PressButton(QMessageBox::No, &shown); });
        Trigger(window, "actExportProject");
        QVERIFY2(shown.contains(project), qPrintable(shown));
        QCOMPARE(ReadAll(package), exported);

        // An existing project file of another magazine is replaced only on Yes.
        const QString other = fHome.filePath("out/other.amp");
        const QString elsewhere = fHome.filePath("elsewhere/TideTimes.xml");
        QDir().mkpath(fHome.filePath("elsewhere"));
        QVERIFY(QFile::copy(project, elsewhere));
        // Now a different project file is open, while out/TideTimes.xml already exists.
        window.LoadProject(elsewhere);
        ChooseFile(other, [&] { PressButton(QMessageBox::No, &shown); });
        Trigger(window, "actExportProject");
        // Message 211 names the project file already in the output folder; No stops the export, so
        // other.amp is never written.
        QCOMPARE(shown, FormatMessage(211, {project}));
        QVERIFY(!QFileInfo::exists(other));

        // Importing opens the magazine from its own folder below Magazines.
        ChooseFile(package, [&] { PressButton(QMessageBox::Ok, &shown); });
        Trigger(window, "actImportProject");
        // The folder takes the package's base name, so tide.amp unpacks into Magazines/tide.
        const QString folder = fData + "Magazines/tide";
        QCOMPARE(shown, FormatMessage(117, {folder}));
        QCOMPARE(window.projectPath(), folder + "/TideTimes.xml");
        QCOMPARE(window.pageList()->pages().size(), 1);
        // The page's image path now points into the unpacked folder.
        QCOMPARE(window.pageList()->pages().first()->resourceImage(), folder + "/one.png");
        QCOMPARE(UserSettings().loadPackageFile, package);

        // Importing it again asks before the folder is replaced.
        QFile mark(folder + "/mark.txt");
        QVERIFY(mark.open(QIODevice::WriteOnly));
        mark.close();
        ChooseFile(package, [&] { PressButton(QMessageBox::No, &shown); });
        Trigger(window, "actImportProject");
        QCOMPARE(shown, FormatMessage(116, {folder}));
        QVERIFY(QFileInfo::exists(folder + "/mark.txt"));
    }
};

QTEST_MAIN(TestPackageCommands)
#include "tst_packagecommands.moc"
