// Each window takes its captions and hints from its own language file beside
// the program. This test runs from a program folder of its own, so the files
// it writes there reach no other test.
#include "support_dialogs.h"
#include "toolchain/folders.h"
#include "ui/about.h"
#include "ui/inputstring.h"
#include "ui/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Language files are UTF-16 little-endian with a byte-order mark.
void WriteLanguageFile(const QString &unit, const QStringList &lines)
{
    // GetProgramFolder() is joined without a separator, so its result is expected to end in one;
    // files land in the program's own Language folder, which is where the windows read them.
    const QString folder = GetProgramFolder() + "Language/";
    // mkpath also succeeds when the folder already exists, so every call can make it again.
    QDir().mkpath(folder);
    QFile file(folder + unit + ".lng");
    // Truncate matters because tests rewrite the same unit, as uFrmAbout is written in dialogs()
    // and again in brokenFileIsReported(); a shorter file must not keep the tail of the longer
    // one. A failed QVERIFY here only leaves this helper, and the calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // The lines are joined with CRLF and no break follows the last one; the encoder puts the
    // byte-order mark before this first and only chunk.
    file.write(encoder(lines.join("\r\n")));
}

} // namespace

class TestFormFiles : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is removed with it, taking every settings file the
    // windows write.
    QTemporaryDir fHome;

private slots:
    void initTestCase()
    {
        // Stops the run when the marker file this check names is in the program folder, since the
        // files written below would replace the language files there.
        QVERIFY2(!QFile::exists(GetProgramFolder() + "vellumet"),
                 "runs beside the program: its language files would change");
        UseTemporaryHome(fHome.path());
    }

    // Removes the whole Language folder, so no unit written here affects a later run.
    void cleanupTestCase() { QDir(GetProgramFolder() + "Language").removeRecursively(); }

    void mainWindow()
    {
        // Each line is Component.Property=value: Caption sets a text or title, and Hint sets a
        // tool tip.
        WriteLanguageFile(
            "uMain", {"actSaveProject.Caption=Magazin &speichern",
                      "actSaveProject.Hint=Speichert das Magazin", "miFile.Caption=&Datei",
                      "tsPreview.Caption=Seitenansicht", "btnLoadMagazine.Caption=Laden",
                      "btnLoadMagazine.Hint=Magazin laden", "lblSearchText.Caption=Such&text:"});
        TfrmMain window;
        window.show();
        QCOMPARE(window.actSaveProject()->text(), QString("Magazin &speichern"));
        QCOMPARE(window.actSaveProject()->toolTip(), QString("Speichert das Magazin"));
        QCOMPARE(window.findChild<QMenu *>("miFile")->title(), QString("&Datei"));
        // The caption of a tab page shows up as the tab text of pgcPages, here at index 0.
        QCOMPARE(window.findChild<QTabWidget *>("pgcPages")->tabText(0), QString("Seitenansicht"));
        auto *load = window.findChild<QToolButton *>("btnLoadMagazine");
        QCOMPARE(load->text(), QString("Laden"));
        QCOMPARE(load->toolTip(), QString("Magazin laden"));
        // The & is kept as written in the label text.
        QCOMPARE(window.findChild<QLabel *>("lblSearchText")->text(), QString("Such&text:"));
        // The caption of the window itself follows the magazine.
        QCOMPARE(window.windowTitle(), QString("Vellumet-New magazine"));
    }

    void dialogs()
    {
        WriteLanguageFile("uFrmInputString",
                          {"btnOK.Caption=Annehmen", "btnCancel.Caption=Abbrechen"});
        WriteLanguageFile("uFrmAbout",
                          {"bQuit.Caption=&Schließen", "lblVersionCaption.Caption=Fassung:"});
        // showcaption is set before show() because the dialog is only checked once it has been
        // shown.
        TfrmInputString input;
        input.showcaption = "Name";
        input.show();
        QCOMPARE(input.findChild<QPushButton *>("btnOK")->text(), QString("Annehmen"));
        QCOMPARE(input.findChild<QPushButton *>("btnCancel")->text(), QString("Abbrechen"));
        // The about box is never shown, so its texts must already be applied once it is
        // constructed.
        TfrmAbout about;
        // The ß survives the UTF-16 round trip.
        QCOMPARE(about.findChild<QPushButton *>("bQuit")->text(), QString("&Schließen"));
        QCOMPARE(about.findChild<QLabel *>("lblVersionCaption")->text(), QString("Fassung:"));
    }

    void brokenFileIsReported()
    {
        // Replaces the good uFrmAbout written in dialogs() with one line whose Width value is not
        // a number.
        WriteLanguageFile("uFrmAbout", {"bQuit.Width=wide"});
        // Constructing the window throws, so a broken file stops the window instead of being
        // skipped line by line.
        QVERIFY_THROWS_EXCEPTION(std::exception, TfrmAbout());
    }
};

QTEST_MAIN(TestFormFiles)
#include "tst_formfiles.moc"
