// Language-file lines applied to real widgets, as the program's windows get them.
#include "persist/language.h"
#include "toolchain/apperror.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// A main window with one control of each kind the language files name.
struct TWindow
{
    // Must stay the first member: the action, menu and dialog below take &window as their parent
    // while the members are being built.
    QMainWindow window;
    // The widgets start without a parent; the constructor moves them under the central widget, and
    // the window then destroys them.
    QLabel *lblZoom = new QLabel("100%");
    QComboBox *cbbFontSize = new QComboBox;
    QGroupBox *grpFont = new QGroupBox("design");
    QPlainTextEdit *mmoDescription = new QPlainTextEdit;
    QPushButton *btnNext = new QPushButton("Next");
    QCheckBox *chkBold = new QCheckBox("Bold");
    QLineEdit *edtAuthor = new QLineEdit;
    QListWidget *lstDevices = new QListWidget;
    QAction *actSaveProject = new QAction("Save", &window);
    QMenu *mnuFile = new QMenu("File", &window);
    QDialog *dlgInput = new QDialog(&window);

    TWindow()
    {
        window.setObjectName("frmMain");
        window.setWindowTitle("Android magazine app maker");
        // central is owned by the window only from setCentralWidget() on.
        auto *central = new QWidget;
        int y = 0;
        for (QWidget *child :
             std::initializer_list<QWidget *>{lblZoom, cbbFontSize, grpFont, mmoDescription,
                                              btnNext, chkBold, edtAuthor, lstDevices}) {
            child->setParent(central);
            // Stacks the children 30 pixels apart at x = 0, for example lblZoom at y 0,
            // cbbFontSize at 30 and grpFont at 60; width() later checks that x stays 0.
            child->setGeometry(0, y, 80, 20);
            y += 30;
        }
        // Nested one level deeper, like controls on a page of a notebook.
        btnNext->setParent(grpFont);
        window.setCentralWidget(central);
        lblZoom->setObjectName("lblZoom");
        cbbFontSize->setObjectName("cbbFontSize");
        // The single "design" item shows whether Items replaces the list or appends to it.
        cbbFontSize->addItems({"design"});
        grpFont->setObjectName("grpFont");
        mmoDescription->setObjectName("mmoDescription");
        btnNext->setObjectName("btnNext");
        chkBold->setObjectName("chkBold");
        edtAuthor->setObjectName("edtAuthor");
        lstDevices->setObjectName("lstDevices");
        lstDevices->addItems({"design"});
        actSaveProject->setObjectName("actSaveProject");
        mnuFile->setObjectName("mnuFile");
        dlgInput->setObjectName("dlgInput");
    }
};

// Gathers the item texts in order, so QCOMPARE can check the whole list at once.
QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QStringList listItems(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

} // namespace

class TestFormLanguage : public QObject
{
    Q_OBJECT

private slots:
    void property_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("window caption") << "frmMain.Caption=Vellumet"
                                        << "frmMain"
                                        << "windowTitle" << QVariant("Vellumet");
        // With no component before the dot, the line applies to the form itself.
        QTest::newRow("window caption, short form") << "Caption=Vellumet"
                                                    << "frmMain"
                                                    << "windowTitle" << QVariant("Vellumet");
        // The C++ literal is a\=b: the backslash escapes the first '=', so the value is "a=b".
        QTest::newRow("label caption") << "lblZoom.Caption=a\\=b"
                                       << "lblZoom"
                                       << "text" << QVariant("a=b");
        QTest::newRow("group caption") << "grpFont.Caption=Font"
                                       << "grpFont"
                                       << "title" << QVariant("Font");
        QTest::newRow("button in a group") << "btnNext.Caption=&Next"
                                           << "btnNext"
                                           << "text" << QVariant("&Next");
        // A doubled bar in a value becomes a line break, so "Bold||face" is "Bold\nface".
        QTest::newRow("check box") << "chkBold.Caption=Bold||face"
                                   << "chkBold"
                                   << "text" << QVariant("Bold\nface");
        QTest::newRow("action") << "actSaveProject.Caption=Save magazine"
                                << "actSaveProject"
                                << "text" << QVariant("Save magazine");
        QTest::newRow("menu") << "mnuFile.Caption=&Magazine"
                              << "mnuFile"
                              << "title" << QVariant("&Magazine");
        QTest::newRow("owned dialog") << "dlgInput.Caption=Input"
                                      << "dlgInput"
                                      << "windowTitle" << QVariant("Input");
        QTest::newRow("hint") << "edtAuthor.Hint=Shown on the cover"
                              << "edtAuthor"
                              << "toolTip" << QVariant("Shown on the cover");
        QTest::newRow("action hint") << "actSaveProject.Hint=Save"
                                     << "actSaveProject"
                                     << "toolTip" << QVariant("Save");
        QTest::newRow("edit text") << "edtAuthor.Text=Ann"
                                   << "edtAuthor"
                                   << "text" << QVariant("Ann");
        QTest::newRow("memo lines") << "mmoDescription.Lines=one||two"
                                    << "mmoDescription"
                                    << "plainText" << QVariant("one\ntwo");
        // A property that is not handled is passed over without an error, and the text stays
        // "Bold".
        QTest::newRow("visible ignored") << "chkBold.Visible=False"
                                         << "chkBold"
                                         << "text" << QVariant("Bold");
        // The number is stored as an int, so it compares equal to QVariant(12).
        QTest::newRow("max length") << "edtAuthor.MaxLength=12"
                                    << "edtAuthor"
                                    << "maxLength" << QVariant(12);
    }

    void property()
    {
        QFETCH(QString, line);
        QFETCH(QString, component);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        // Every row builds a new form, so no row sees texts left by another.
        TWindow form;
        ApplyFormLanguage(&form.window, {line});
        // frmMain is the window itself, and findChild() only searches below it, so that name is
        // mapped by hand.
        QObject *target =
            component == "frmMain" ? &form.window : form.window.findChild<QObject *>(component);
        QVERIFY(target);
        // Reads the named Qt property, for example "windowTitle" or "toolTip", through the
        // meta-object.
        QCOMPARE(target->property(property.toLatin1()), value);
    }

    void itemLists()
    {
        TWindow form;
        ApplyFormLanguage(&form.window,
                          {"cbbFontSize.Items=8||10||12", "lstDevices.Items=\"a||b\"||c"});
        QCOMPARE(comboItems(form.cbbFontSize), QStringList({"8", "10", "12"}));
        QCOMPARE(listItems(form.lstDevices), QStringList({"a||b", "c"}));

        // Applying again replaces the three items with two instead of adding to them.
        ApplyFormLanguage(&form.window, {"cbbFontSize.Items=\"8||10\"||12"});
        QCOMPARE(comboItems(form.cbbFontSize), QStringList({"8||10", "12"}));
    }

    void width()
    {
        TWindow form;
        // Width sets both the width and the minimum width, and the label does not move.
        ApplyFormLanguage(&form.window, {"lblZoom.Width=120"});
        QCOMPARE(form.lblZoom->width(), 120);
        QCOMPARE(form.lblZoom->minimumWidth(), 120);
        QCOMPARE(form.lblZoom->x(), 0);
    }

    void badWidthStopsTheFile()
    {
        TWindow form;
        // Lines are applied in order: the first one takes effect, the bad Width throws TError, and
        // the third is never reached.
        QVERIFY_THROWS_EXCEPTION(
            TError, ApplyFormLanguage(&form.window, {"lblZoom.Caption=first", "lblZoom.Width=abc",
                                                     "grpFont.Caption=never"}));
        QCOMPARE(form.lblZoom->text(), QString("first"));
        // "design" is the group box's title from the constructor, so the line after the bad one
        // did nothing.
        QCOMPARE(form.grpFont->title(), QString("design"));
    }

    // The same file applied on every show gives the same texts.
    void appliedTwice()
    {
        TWindow form;
        const QStringList lines{"Caption=Vellumet", "cbbFontSize.Items=8||10"};
        ApplyFormLanguage(&form.window, lines);
        // A second run must not add the combo items again: two items stay two, not four.
        ApplyFormLanguage(&form.window, lines);
        QCOMPARE(form.window.windowTitle(), QString("Vellumet"));
        QCOMPARE(comboItems(form.cbbFontSize), QStringList({"8", "10"}));
    }
};

QTEST_MAIN(TestFormLanguage)
#include "tst_formlanguage.moc"
