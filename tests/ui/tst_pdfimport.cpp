// Adding a PDF from the window, and the tool-folder dialogs.
#include "acquire/support_gspdf.h"
#include "model/imageinfo.h"
#include "model/imageinfopool.h"
#include "persist/language.h"
#include "persist/user.h"
#include "support/requiredtool.h"
#include "support_dialogs.h"
#include "ui/androidsdk.h"
#include "ui/gspath.h"
#include "ui/mainwindow.h"
#include "ui/pagelistpanel.h"
#include "ui/selectpdf.h"
#include "ui/translating.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

void MakeProgram(const QString &path)
{
    // Creates any missing parent folders first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A shell shebang plus the owner-execute bit makes the file count as an executable program;
    // nothing ever runs it.
    file.write("#!/bin/sh\n");
    file.setPermissions(file.permissions() | QFile::ExeOwner);
}

} // namespace

class TestPdfImport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fHome;
    QString fPdf;
    QString fLocked;
    QString fBig;

    QString path(const QString &name) const { return fHome.filePath(name); }

private slots:
    void initTestCase()
    {
        UseTemporaryHome(fHome.path());
        LoadProgramMessageTable();
        // Without Ghostscript no PDFs can be made, so the whole test case is skipped, or failed
        // under CI.
        if (gspdf::Ghostscript().isEmpty())
            SKIP_OR_FAIL_IN_CI("Ghostscript (gs) is not installed");
        fPdf = path("harbour.pdf");
        // An empty string from MakePdf means success. The sample document gives four pages, as the
        // import test expects.
        QCOMPARE(gspdf::MakePdf(fPdf, gspdf::SamplePages()), QString());
        fLocked = path("locked.pdf");
        // A two-page copy locked with a password that contains quotes, to check that the password
        // is passed through intact.
        QCOMPARE(gspdf::MakePdf(fLocked, gspdf::SamplePages().mid(0, 2), "it's \"me\""), QString());
        fBig = path("big.pdf");
        QList<gspdf::TPage> pages;
        // Twenty-four pages, enough for a cancel after one page to land partway through the
        // render.
        for (int i = 0; i < 24; ++i)
            pages.append({{595, 842}, "Page " + QByteArray::number(i + 1), {}, 0, true, 40});
        QCOMPARE(gspdf::MakePdf(fBig, pages), QString());
    }

    void cleanup() { FreeImageInfoPool(); }

    void addPdfAddsOnePagePerPdfPage_data()
    {
        QTest::addColumn<int>("renderer");
        QTest::addColumn<bool>("asImages");
        QTest::newRow("built-in, PDF kept") << int(pr_Builtin) << false;
        QTest::newRow("ghostscript, as pictures") << int(pr_Ghostscript) << true;
    }

    void addPdfAddsOnePagePerPdfPage()
    {
        QFETCH(int, renderer);
        QFETCH(bool, asImages);
        TfrmMain window;
        window.show();
        SelectPdf(fPdf, "rbLow", TPdfRenderer(renderer), asImages);
        window.findChild<QAction *>("actAddPDF")->trigger();
        const TImageInfoList pages = window.pageList()->pages();
        QCOMPARE(pages.size(), 4);
        for (int i = 0; i < 4; ++i) {
            // The built-in renderer keeps the PDF as the resource, while Ghostscript stores
            // pictures. Either way each page records its PDF and page index and gets a numbered
            // JPG.
            QCOMPARE(pages[i]->resourceType(), asImages ? irt_Image : irt_Pdf);
            QCOMPARE(pages[i]->resourceIndex(), i);
            QCOMPARE(pages[i]->resourceFile(), fPdf);
            QVERIFY(pages[i]->resourceImage().endsWith(QString("harbour%1.jpg").arg(i + 1)));
        }
        // The smaller second page at the "&Low" preset's 48 dpi.
        QCOMPARE(QImageReader(pages[1]->resourceImage()).size(), QSize(267, 333));
        // The chosen renderer and storage are remembered in the user settings.
        QCOMPARE(UserSettings().pdfRenderer, renderer);
        QCOMPARE(UserSettings().pdfStorage, asImages ? 1 : 0);
    }

    // The prompt belongs to the window; it starts with the previous attempt
    // and comes again until the password is right.
    void passwordIsAskedAgainUntilRight()
    {
        TfrmMain window;
        window.show();
        SelectPdf(fLocked, "rbLow", pr_Builtin, false);
        QStringList shown;
        // The second answer is armed from inside the first, so it handles the prompt shown after
        // the wrong password.
        AnswerWindow<QInputDialog>([&](QInputDialog *prompt) {
            shown << prompt->textValue();
            prompt->setTextValue("wrong");
            prompt->accept();
            AnswerWindow<QInputDialog>([&](QInputDialog *again) {
                shown << again->textValue() << again->labelText();
                again->setTextValue("it's \"me\"");
                again->accept();
            });
        });
        window.findChild<QAction *>("actAddPDF")->trigger();
        QCOMPARE(window.pageList()->pages().size(), 2);
        // The first prompt starts empty and the second starts with the rejected attempt.
        QCOMPARE(shown.mid(0, 2), QStringList({"", "wrong"}));
        // The second prompt's label ends with a line break and the PDF's path.
        QVERIFY(shown[2].endsWith("\n" + fLocked));
    }

    void cancelAddsNoPagesAndLeavesNoCache()
    {
        TfrmMain window;
        window.show();
        SelectPdf(fBig, "rbCustom", pr_Builtin, false, 150);
        int doneWhenCancelled = -1;
        // Cancels once one page is rendered; the callback reports how many were done at that
        // point.
        CancelPdfRenderAfter(1, [&](int done) { doneWhenCancelled = done; });
        window.findChild<QAction *>("actAddPDF")->trigger();
        // The cancel must have landed after the first page and before the last.
        QVERIFY(doneWhenCancelled >= 1 && doneWhenCancelled < 24);
        QCOMPARE(window.pageList()->pages().size(), 0);
        QCOMPARE(window.findChild<QLabel *>("lblStatus")->text(), QString("PDF import cancelled."));

        // A second full import must succeed, and every one of its 24 pictures must be readable.
        SelectPdf(fBig, "rbCustom", pr_Builtin, false, 150);
        window.findChild<QAction *>("actAddPDF")->trigger();
        const TImageInfoList pages = window.pageList()->pages();
        QCOMPARE(pages.size(), 24);
        for (const TImageInfo *page : pages)
            QVERIFY(!QImageReader(page->resourceImage()).read().isNull());
    }

    void qualityPresets_data()
    {
        QTest::addColumn<QString>("preset");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("dpiEnabled");
        QTest::newRow("low") << "rbLow" << 48 << false;
        QTest::newRow("normal") << "rbNormal" << 96 << false;
        QTest::newRow("high") << "rbHigh" << 144 << false;
        QTest::newRow("custom keeps its number") << "rbCustom" << 321 << true;
    }

    void qualityPresets()
    {
        QFETCH(QString, preset);
        QFETCH(int, dpi);
        QFETCH(bool, dpiEnabled);
        // Custom quality with 321 dpi is stored before the dialog opens, so the custom preset can
        // show that number again.
        UserSettings().qualityType = 3;
        UserSettings().qualityValue = 321;
        TfrmSelectPDF dialog;
        dialog.show();
        dialog.findChild<QRadioButton *>(preset)->click();
        auto *field = dialog.findChild<QSpinBox *>("udDPI");
        QCOMPARE(field->value(), dpi);
        // The fixed presets disable the DPI field and its label; only custom enables them.
        QCOMPARE(field->isEnabled(), dpiEnabled);
        QCOMPARE(dialog.findChild<QLabel *>("lblDPI")->isEnabled(), dpiEnabled);
    }

    void missingFileWarnsAndWritesNothing()
    {
        UserSettings().loadPDFPath = fPdf;
        TfrmSelectPDF dialog;
        dialog.show();
        const QString missing = path("no such.pdf");
        dialog.findChild<QLineEdit *>("edtPDFFile")->setText(missing);
        QString warning;
        // Arms the answer to the warning and captures its text.
        PressButton(QMessageBox::Ok, &warning);
        dialog.findChild<QPushButton *>("btnOK")->click();
        QCOMPARE(warning, QString("The file %1 does not exist.").arg(missing));
        QCOMPARE(dialog.PDFFile, missing);
        // A DPI of 0 shows the dialog did not accept the settings.
        QCOMPARE(dialog.DPI, 0);
        // The remembered PDF path stays as it was.
        QCOMPARE(UserSettings().loadPDFPath, fPdf);
    }

    void ghostscriptFolderNeedsTheProgram_data()
    {
        QTest::addColumn<bool>("byHand");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("okEnabled");
        QTest::newRow("automatic") << false << "" << true;
        QTest::newRow("by hand, empty") << true << "" << false;
        QTest::newRow("by hand, no such folder") << true << "nowhere" << false;
        QTest::newRow("by hand, folder without gs") << true << "gs-empty" << false;
        // The folder is accepted with a trailing slash when it has bin/gs, and it is stored
        // without the slash.
        QTest::newRow("by hand, gs in bin") << true << "gs-install/" << true;
    }

    void ghostscriptFolderNeedsTheProgram()
    {
        QFETCH(bool, byHand);
        QFETCH(QString, folder);
        QFETCH(bool, okEnabled);
        QDir().mkpath(path("gs-empty"));
        MakeProgram(path("gs-install/bin/gs"));
        // Starts each row from automatic mode, so each row's radio click is a real change.
        UserSettings().gsPathType = 0;
        TfrmGsPath dialog;
        dialog.show();
        dialog.findChild<QRadioButton *>(byHand ? "rbManual" : "rbAuto")->click();
        dialog.findChild<QLineEdit *>("edtGsPath")->setText(folder.isEmpty() ? "" : path(folder));
        auto *ok = dialog.findChild<QPushButton *>("btnOK");
        QCOMPARE(ok->isEnabled(), okEnabled);
        // The status icon is shown only in manual mode.
        QCOMPARE(dialog.findChild<QLabel *>("imgStatus")->isVisible(), byHand);
        // A disabled OK means there is nothing to store, so the rest is skipped.
        if (!okEnabled)
            return;
        ok->click();
        QCOMPARE(UserSettings().gsPathType, byHand ? 1 : 0);
        if (byHand)
            QCOMPARE(UserSettings().gsPath, path("gs-install"));
        QCOMPARE(TfrmTranslating::GhostscriptFolderOfSettings().isEmpty(), false);
    }

    // The SDK folder is stored with its separator; the dialog names the
    // tools it found, and the Tool menu follows the device bridge.
    void androidSdkFolder_data()
    {
        QTest::addColumn<bool>("withAdb");
        QTest::newRow("with adb") << true;
        QTest::newRow("without adb") << false;
    }

    void androidSdkFolder()
    {
        QFETCH(bool, withAdb);
        const QString sdk = path(withAdb ? "sdk-full" : "sdk-bare");
        // Only zipalign under build-tools is made for both rows; adb is what the rows differ by.
        MakeProgram(sdk + "/build-tools/34.0.0/zipalign");
        if (withAdb)
            MakeProgram(sdk + "/platform-tools/adb");
        TfrmMain window;
        window.show();
        QString found;
        AnswerWindow<TfrmSetAndroidSDK>([&](TfrmSetAndroidSDK *dialog) {
            dialog->findChild<QLineEdit *>("edtSdkPath")->setText(sdk);
            found = dialog->findChild<QLabel *>("lblFound")->text();
            dialog->findChild<QPushButton *>("btnOK")->click();
        });
        window.findChild<QAction *>("actSetAndroidSdk")->trigger();
        // The SDK folder is stored with a trailing "/".
        QCOMPARE(UserSettings().androidSdk, sdk + "/");
        QVERIFY2(found.contains("zipalign: " + sdk + "/build-tools/34.0.0/zipalign"),
                 qPrintable(found));
        QCOMPARE(found.contains("adb: " + sdk + "/platform-tools/adb"), withAdb);
        // The Run menu is visible only when adb was found.
        QCOMPARE(window.findChild<QMenu *>("miRun")->menuAction()->isVisible(), withAdb);
        // The next start shows or hides it the same way.
        TfrmMain next;
        QCOMPARE(next.findChild<QMenu *>("miRun")->menuAction()->isVisible(), withAdb);
    }
};

QTEST_MAIN(TestPdfImport)
#include "tst_pdfimport.moc"
