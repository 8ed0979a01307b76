// The small dialogs and the key filters of text boxes.
#include "support_dialogs.h"
#include "ui/browsefolder.h"
#include "ui/inputstring.h"
#include "ui/keyfilters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Registers both enums as metatypes so they can serve as QTest data columns.
Q_DECLARE_METATYPE(TKeyFilterKind)
Q_DECLARE_METATYPE(TStringType)

class TestDialogs : public QObject
{
    Q_OBJECT

private:
    // Temporary home for the whole run, set in initTestCase before any dialog reads settings.
    QTemporaryDir fHome;

    // A shown, focused text box with the filter.
    static std::unique_ptr<QLineEdit> FilteredBox(TKeyFilterKind kind, const QString &text)
    {
        auto edit = std::make_unique<QLineEdit>();
        InstallKeyFilter(edit.get(), kind);
        edit->setText(text);
        edit->show();
        // Making the box the active window and giving it focus lets the key events sent by QTest
        // reach it; the caller owns the returned top-level widget.
        QApplication::setActiveWindow(edit.get());
        edit->setFocus();
        return edit;
    }

private slots:
    void initTestCase() { UseTemporaryHome(fHome.path()); }

    // RefusedCharacter returns the first character of the whole text that the filter refuses, or a
    // null character when all are accepted. Whole numbers refuse a leading zero unless the zero
    // stands alone, and digits outside 0-9; transparency allows one point and no minus; decimals
    // allow a minus only at the front, refuse a comma, a second point and a leading zero after the
    // minus; file names refuse both slashes, while folder names accept them but refuse * and |.
    void refusedCharacter_data()
    {
        QTest::addColumn<TKeyFilterKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refused");
        QTest::newRow("whole: digits") << kf_WholeNumber << "1204"
                                       << "";
        QTest::newRow("whole: zero alone") << kf_WholeNumber << "0"
                                           << "";
        QTest::newRow("whole: leading zero") << kf_WholeNumber << "012"
                                             << "0";
        QTest::newRow("whole: minus") << kf_WholeNumber << "-5"
                                      << "-";
        QTest::newRow("whole: point") << kf_WholeNumber << "1.5"
                                      << ".";
        QTest::newRow("whole: letter") << kf_WholeNumber << "12a"
                                       << "a";
        QTest::newRow("whole: other digits") << kf_WholeNumber << "١٢"
                                             << "١";
        QTest::newRow("transparency: one point") << kf_Transparency << "50.5"
                                                 << "";
        QTest::newRow("transparency: two points") << kf_Transparency << "5.0.5"
                                                  << ".";
        QTest::newRow("transparency: minus") << kf_Transparency << "-1"
                                             << "-";
        QTest::newRow("decimal: negative") << kf_Decimal << "-0.25"
                                           << "";
        QTest::newRow("decimal: zero point") << kf_Decimal << "0.5"
                                             << "";
        QTest::newRow("decimal: comma") << kf_Decimal << "1,5"
                                        << ",";
        QTest::newRow("decimal: two points") << kf_Decimal << "1.2.3"
                                             << ".";
        QTest::newRow("decimal: inner minus") << kf_Decimal << "1-2"
                                              << "-";
        QTest::newRow("decimal: leading zero") << kf_Decimal << "-05"
                                               << "0";
        QTest::newRow("file: plain name") << kf_FileName << "My book (2).apk"
                                          << "";
        QTest::newRow("file: question mark") << kf_FileName << "why?.apk"
                                             << "?";
        QTest::newRow("file: slash") << kf_FileName << "a/b"
                                     << "/";
        QTest::newRow("file: backslash") << kf_FileName << "a\\b"
                                         << "\\";
        QTest::newRow("folder: slashes") << kf_FolderName << "/home/a\\b"
                                         << "";
        QTest::newRow("folder: star") << kf_FolderName << "/home/*"
                                      << "*";
        QTest::newRow("folder: bar") << kf_FolderName << "a|b"
                                     << "|";
    }

    void refusedCharacter()
    {
        QFETCH(TKeyFilterKind, kind);
        QFETCH(QString, text);
        QFETCH(QString, refused);
        const QChar found = RefusedCharacter(kind, text);
        // A null character is mapped to an empty string so the rows with nothing refused compare
        // equal.
        QCOMPARE(found.isNull() ? QString() : QString(found), refused);
    }

    // Typed or pasted, a text box takes over the same texts.
    void typedAndPasted_data()
    {
        QTest::addColumn<TKeyFilterKind>("kind");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        // Typing drops each refused key and keeps the rest, while pasting takes the whole text or
        // nothing: "4x2" types as "42" but pastes as nothing, and ".1" after "2.5" types as "2.51"
        // but the paste leaves "2.5".
        QTest::newRow("whole number, digits") << kf_WholeNumber << ""
                                              << "42"
                                              << "42"
                                              << "42";
        QTest::newRow("whole number, with a letter") << kf_WholeNumber << ""
                                                     << "4x2"
                                                     << "42"
                                                     << "";
        QTest::newRow("whole number, negative") << kf_WholeNumber << "7"
                                                << "-3"
                                                << "73"
                                                << "7";
        QTest::newRow("decimal, comma") << kf_Decimal << ""
                                        << "1,5"
                                        << "15"
                                        << "";
        QTest::newRow("decimal, point") << kf_Decimal << ""
                                        << "1.5"
                                        << "1.5"
                                        << "1.5";
        QTest::newRow("decimal, second point") << kf_Decimal << "2.5"
                                               << ".1"
                                               << "2.51"
                                               << "2.5";
        QTest::newRow("transparency") << kf_Transparency << ""
                                      << "80a"
                                      << "80"
                                      << "";
        QTest::newRow("file name, colon") << kf_FileName << ""
                                          << "c:x"
                                          << "cx"
                                          << "";
        QTest::newRow("folder name, slash") << kf_FolderName << ""
                                            << "/tmp/x"
                                            << "/tmp/x"
                                            << "/tmp/x";
    }

    void typedAndPasted()
    {
        QFETCH(TKeyFilterKind, kind);
        QFETCH(QString, initial);
        QFETCH(QString, input);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        // The name filters explain refusals in message boxes; they are closed
        // as soon as they show.
        QTimer closer;
        // Every 5 ms any modal message box is answered with Ok, so the refusal messages of the
        // name filters cannot block the keys that follow.
        connect(&closer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Ok);
        });
        closer.start(5);

        auto edit = FilteredBox(kind, initial);
        // Cursor to the end without selecting, so input is appended to the initial text rather
        // than replacing it.
        edit->end(false);
        for (const QChar c : input) {
            // One character at a time with a short wait between, so the timer gets a chance to
            // close a message box raised by the previous key.
            QTest::keyClicks(edit.get(), QString(c));
            QTest::qWait(1);
        }
        QCOMPARE(edit->text(), typed);

        // The box is reset to the initial text so pasting starts from the same state as typing
        // did.
        edit->setText(initial);
        edit->end(false);
        QApplication::clipboard()->setText(input);
        edit->paste();
        QCOMPARE(edit->text(), pasted);
        // Lets the timer close a box raised by the paste before the timer is destroyed at the end
        // of the slot.
        QTest::qWait(1);
    }

    void fileNameMessage_data()
    {
        QTest::addColumn<TKeyFilterKind>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("file name, ?")
            << kf_FileName << "?"
            << "A file name cannot contain any of the following characters \\,/,:,*,?,\",<,>,|!";
        QTest::newRow("folder name, :")
            << kf_FolderName << ":"
            << "A Directory cannot contain any of the following characters :,*,?,\",<,>,|!";
        QTest::newRow("folder name, /") << kf_FolderName << "/"
                                        << "";
    }

    void fileNameMessage()
    {
        QFETCH(TKeyFilterKind, kind);
        QFETCH(QString, key);
        QFETCH(QString, message);
        auto edit = FilteredBox(kind, "name");
        edit->end(false);
        QString shown;
        // The Ok answer is queued only when a message is expected; it records the box text into
        // shown.
        if (!message.isEmpty())
            PressButton(QMessageBox::Ok, &shown);
        QTest::keyClicks(edit.get(), key);
        // QTRY waits until the queued answer has run; for the folder row, "/" is accepted silently
        // and shown stays empty.
        QTRY_COMPARE(shown, message);
        // A refused key leaves "name" unchanged; an accepted one is appended.
        QCOMPARE(edit->text(), message.isEmpty() ? "name" + key : QString("name"));
    }

    void inputStringTexts_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("hint2");
        QTest::newRow("asked") << false << "Please input the magazine name";
        QTest::newRow("exists") << true
                                << "Magazine name exists,please input another magazine name";
    }

    void inputStringTexts()
    {
        QFETCH(bool, exists);
        QFETCH(QString, hint2);
        TfrmInputString dialog;
        dialog.showcaption = "Magazine name";
        dialog.value = "Tour";
        dialog.Exists = exists;
        dialog.show();
        // Title and tab text are built from showcaption with "Input " in front and the caption
        // lowercased; the first label adds a colon, and the second hint depends on Exists.
        QCOMPARE(dialog.windowTitle(), QString("Input magazine name"));
        QCOMPARE(dialog.findChild<QTabWidget *>()->tabText(0), QString("Input magazine name"));
        QCOMPARE(dialog.findChild<QLabel *>("lblHint")->text(), QString("Magazine name:"));
        QCOMPARE(dialog.findChild<QLabel *>("lblHint2")->text(), hint2);
        auto *edit = dialog.findChild<QLineEdit *>("edtString");
        QCOMPARE(edit->text(), QString("Tour"));
        // With a starting value, OK is enabled as soon as the dialog opens.
        QVERIFY(dialog.findChild<QPushButton *>("btnOK")->isEnabled());
    }

    void inputStringOkFollowsChanges()
    {
        TfrmInputString dialog;
        dialog.showcaption = "Name";
        dialog.value = "Tour";
        dialog.show();
        auto *edit = dialog.findChild<QLineEdit *>("edtString");
        auto *ok = dialog.findChild<QPushButton *>("btnOK");
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, "s");
        QVERIFY(ok->isEnabled());
        QTest::keyClick(edit, Qt::Key_Backspace);
        // After the edit returns the text to "Tour", OK is disabled although it was enabled when
        // the dialog opened.
        QVERIFY(!ok->isEnabled());
    }

    void inputStringResult_data()
    {
        QTest::addColumn<TStringType>("type");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("result");
        // A cancelled dialog gives an empty result even after typing; the integer and decimal
        // types filter the keys, dropping the letter and the comma.
        QTest::newRow("text, OK") << stString << "Sea 1" << true << "Sea 1";
        QTest::newRow("text, cancelled after typing") << stString << "Sea" << false << "";
        QTest::newRow("integer filter") << stInteger << "1a2" << true << "12";
        QTest::newRow("decimal filter") << stFloat << "1,5" << true << "15";
    }

    void inputStringResult()
    {
        QFETCH(TStringType, type);
        QFETCH(QString, keys);
        QFETCH(bool, accept);
        QFETCH(QString, result);
        // The handler runs on the next dialog shown, inside InputString's modal loop; selectAll
        // makes the keys replace whatever the box holds.
        AnswerNextDialog([keys, accept](QWidget *dialog) {
            auto *edit = dialog->findChild<QLineEdit *>("edtString");
            edit->selectAll();
            QTest::keyClicks(edit, keys);
            dialog->findChild<QPushButton *>(accept ? "btnOK" : "btnCancel")->click();
        });
        QCOMPARE(InputString(nullptr, "Value", "", type), result);
    }

    void browseRemembersTheLastFolder()
    {
        QTemporaryDir root;
        QDir(root.path()).mkpath("first");
        const QString first = QDir(root.filePath("first")).absolutePath();
        QString shownIn;
        // Queues a handler for the next folder dialog that records the folder it opened in, then
        // either types the whole path and accepts, or rejects when the choice is empty.
        const auto answer = [&shownIn](const QString &choose) {
            AnswerNextDialog([&shownIn, choose](QWidget *dialog) {
                auto *files = qobject_cast<QFileDialog *>(dialog);
                QVERIFY(files);
                shownIn = files->directory().absolutePath();
                if (choose.isEmpty()) {
                    files->reject();
                    return;
                }
                // The whole path typed, so the dialog's folder listing,
                // still loading, cannot change the choice.
                files->findChild<QLineEdit *>("fileNameEdit")->setText(choose);
                static_cast<QDialog *>(files)->accept();
            });
        };

        // Starts with a stale value to show the output argument is overwritten.
        QString folder = "stale";
        answer(first);
        // Given a start folder, the dialog opens there, and choosing returns true with the chosen
        // folder.
        QVERIFY(BrowseForFolder(nullptr, "Add images from folder", root.path(), folder));
        QCOMPARE(QDir(folder).absolutePath(), first);
        QCOMPARE(shownIn, QDir(root.path()).absolutePath());

        answer("");
        // With no start folder, the dialog opens in the folder chosen last; cancelling returns
        // false and clears the output.
        QVERIFY(!BrowseForFolder(nullptr, "Add images from folder", QString(), folder));
        QCOMPARE(shownIn, first);
        QVERIFY(folder.isEmpty());

        answer("");
        BrowseForFolder(nullptr, "Add images from folder", root.path(), folder);
        // A given start folder wins over the remembered one.
        QCOMPARE(shownIn, QDir(root.path()).absolutePath());
    }
};

// Uses a full widget application, since the tests show text boxes and dialogs.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
