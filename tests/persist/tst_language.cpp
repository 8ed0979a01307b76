// Message-table loading and per-form language files, on plain objects that
// carry the same kinds of properties as the program's windows.
#include "persist/language.h"
#include "persist/messagetable.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// Stands in for a form. Only windowTitle, toolTip and tag are writable, and the design caption
// lets a test tell whether a line changed the form at all.
class TFakeForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)
    Q_PROPERTY(QString toolTip MEMBER toolTip)
    Q_PROPERTY(int tag MEMBER tag)

public:
    QString windowTitle = "design caption";
    QString toolTip;
    int tag = 0;
};

// A control of every property kind a language file may name.
class TFakeControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)
    Q_PROPERTY(QString toolTip MEMBER toolTip)
    Q_PROPERTY(int width MEMBER width)
    Q_PROPERTY(qint64 big MEMBER big)
    Q_PROPERTY(bool visible MEMBER visible)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(QChar accelerator MEMBER accelerator)
    Q_PROPERTY(QStringList items MEMBER items)
    Q_PROPERTY(Qt::Alignment alignment MEMBER alignment)
    Q_PROPERTY(QObject *buddy MEMBER buddy)
    Q_PROPERTY(QString readOnly READ readOnly)

public:
    // The property has only a READ accessor, so a language line naming it must leave it at
    // "fixed".
    QString readOnly() const { return "fixed"; }

    QString text;
    QString windowTitle;
    QString toolTip;
    // Starts at 10, so a test can see that a failed integer line left it untouched.
    int width = 10;
    qint64 big = 0;
    bool visible = true;
    double opacity = 1;
    QChar accelerator;
    // Starts with one design item, so a replaced list can be told apart from an untouched one.
    QStringList items{"design"};
    Qt::Alignment alignment = Qt::AlignLeft;
    // An object-pointer property, which a text value from a language file cannot be converted to.
    QObject *buddy = nullptr;
};

// Has both title and windowTitle; a Caption line sets title here, so title wins when a component
// has it.
class TFakeGroup : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString windowTitle MEMBER windowTitle)

public:
    QString title;
    QString windowTitle;
};

// Only plainText is writable, so both Text and Lines lines must land there.
class TFakeMemo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString plainText MEMBER plainText)

public:
    QString plainText;
};

// Like a widget: its own width is read-only, the geometry can be set.
class TFakeWidget : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int width READ width)
    Q_PROPERTY(QRect geometry MEMBER geometry)
    Q_PROPERTY(int minimumWidth MEMBER minimumWidth)
    Q_PROPERTY(int minimumHeight MEMBER minimumHeight)

public:
    // Width is derived from geometry and cannot be set directly, so Width lines must go through
    // geometry.
    int width() const { return geometry.width(); }
    // Position 5,6 and size 70x20, so each sizing row can show which part of the rectangle
    // changed.
    QRect geometry{5, 6, 70, 20};
    int minimumWidth = 0;
    int minimumHeight = 0;
};

// FormUnitName gives uFrmPublish for this class and for classes derived from it, as unitNames
// checks.
class TfrmPublish : public QObject
{
    Q_OBJECT
};

// Its own LanguageUnit class info names its unit and overrides the name inherited from
// TfrmPublish.
class TFormWithUnit : public TfrmPublish
{
    Q_OBJECT
    Q_CLASSINFO("LanguageUnit", "uFrmOwn")
};

// Has no class info of its own, so it takes TfrmPublish's unit name.
class TDerivedPublish : public TfrmPublish
{
    Q_OBJECT
};

class TestLanguage : public QObject
{
    Q_OBJECT

private:
    // Holds message-table files; removed together with the test object.
    QTemporaryDir fDir;

    // The main window's stand-in: frmMain with a few named controls, one of
    // them nested two levels down.
    struct TForm
    {
        // Named frmMain in the constructor; a line with no component name addresses this object.
        TFakeForm form;
        TFakeControl *lblZoom;
        TFakeControl *cbbFontSize;
        TFakeGroup *grpFont;
        TFakeMemo *mmoDescription;
        TFakeWidget *pnlPreview;
        // A plain object with no items property; its Items lines are delivered to the string-list
        // model it owns.
        QObject *lstPages;
        QStringListModel *pageModel;
        // Parented to pnlButtons rather than to the form, so lookups must search below the form's
        // direct children.
        TFakeControl *btnDeep;

        TForm()
        {
            form.setObjectName("frmMain");
            lblZoom = make<TFakeControl>(&form, "lblZoom");
            cbbFontSize = make<TFakeControl>(&form, "cbbFontSize");
            grpFont = make<TFakeGroup>(&form, "grpFont");
            mmoDescription = make<TFakeMemo>(&form, "mmoDescription");
            pnlPreview = make<TFakeWidget>(&form, "pnlPreview");
            lstPages = make<QObject>(&form, "lstPages");
            pageModel = new QStringListModel(QStringList{"design"}, lstPages);
            QObject *panel = make<QObject>(&form, "pnlButtons");
            btnDeep = make<TFakeControl>(panel, "btnDeep");
        }

        // Each object is given a parent, so Qt deletes it together with the form when the TForm
        // goes away.
        template <class T> static T *make(QObject *parent, const char *name)
        {
            T *object = new T;
            object->setParent(parent);
            object->setObjectName(name);
            return object;
        }

        // findChild searches all descendants by default, so btnDeep is found through pnlButtons.
        QObject *find(const QString &name)
        {
            if (name == form.objectName())
                return &form;
            return form.findChild<QObject *>(name);
        }
    };

    // Creates any missing folders first; the same helper writes both into the program folder and
    // into the temporary folder, and Truncate replaces any earlier content.
    QString writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }

private slots:
    // SplitQuoted splits text on a delimiter string, honouring a backslash escape and an optional
    // set of quote characters; these rows pin down empty pieces, escapes and quotes.
    void splitQuoted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("quotes");
        QTest::addColumn<QStringList>("items");
        // Splitting empty text yields one empty item, never an empty list.
        QTest::newRow("empty text") << ""
                                    << "="
                                    << "" << QStringList{""};
        QTest::newRow("no delimiter") << "abc"
                                      << "="
                                      << "" << QStringList{"abc"};
        QTest::newRow("trailing delimiter") << "a="
                                            << "="
                                            << "" << QStringList{"a", ""};
        QTest::newRow("leading delimiter") << "=a"
                                           << "="
                                           << "" << QStringList{"", "a"};
        // A backslash makes the next character literal, so the first = stays inside the item.
        QTest::newRow("escaped delimiter") << "a\\=b=c"
                                           << "="
                                           << "" << QStringList{"a=b", "c"};
        // A doubled backslash is one literal backslash, which leaves the following = as a
        // delimiter.
        QTest::newRow("escaped escape") << "a\\\\=b"
                                        << "="
                                        << "" << QStringList{"a\\", "b"};
        QTest::newRow("escape before letter") << "\\n"
                                              << "="
                                              << "" << QStringList{"n"};
        // A backslash at the end has nothing to escape and is dropped.
        QTest::newRow("trailing escape dropped") << "ab\\"
                                                 << "="
                                                 << "" << QStringList{"ab"};
        // With an empty quote set, quote marks are plain characters and the = between them splits.
        QTest::newRow("quotes meaningless without quote set") << "\"a=b\""
                                                              << "="
                                                              << "" << QStringList{"\"a", "b\""};
        QTest::newRow("quoted delimiter") << "\"a.b\".c"
                                          << "."
                                          << "\"" << QStringList{"a.b", "c"};
        // Quotes may open and close in the middle of an item; the marks are removed and the
        // enclosed dot does not split, which gives xy.zw.
        QTest::newRow("quote toggles inside a word") << "x\"y.z\"w.v"
                                                     << "."
                                                     << "\"" << QStringList{"xy.zw", "v"};
        // An unclosed quote runs to the end of the text, so the dot stays and the mark is dropped.
        QTest::newRow("unclosed quote") << "\"a.b"
                                        << "."
                                        << "\"" << QStringList{"a.b"};
        // An escaped quote is a literal quote and opens no quoted part.
        QTest::newRow("escaped quote") << "\\\"a.b"
                                       << "."
                                       << "\"" << QStringList{"\"a", "b"};
        QTest::newRow("escape inside quotes") << "\"a\\\"b\""
                                              << "."
                                              << "\"" << QStringList{"a\"b"};
        QTest::newRow("two-character delimiter") << "8||10||12"
                                                 << "||"
                                                 << "\"" << QStringList{"8", "10", "12"};
        QTest::newRow("quoted list item") << "\"8||10\"||12"
                                          << "||"
                                          << "\"" << QStringList{"8||10", "12"};
        QTest::newRow("single bar is no delimiter") << "a|b||c"
                                                    << "||"
                                                    << "\"" << QStringList{"a|b", "c"};
        // Delimiters are matched from the left: the first two bars split, and the third bar starts
        // the next item.
        QTest::newRow("three bars") << "a|||b"
                                    << "||"
                                    << "" << QStringList{"a", "|b"};
        // An empty delimiter never matches, so the text comes back whole.
        QTest::newRow("empty delimiter never splits") << "a=b"
                                                      << ""
                                                      << "" << QStringList{"a=b"};
    }

    void splitQuoted()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(QString, quotes);
        QFETCH(QStringList, items);
        // The escape character is always a backslash here; only the delimiter and the quote set
        // vary.
        QCOMPARE(SplitQuoted(text, delimiter, QLatin1Char('\\'), quotes), items);
    }

    // One language-file line and the property value it leaves.
    void formLine_data()
    {
        // Each row names the line, the object it should affect and the Qt property that is read
        // back.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("form caption by name") << "frmMain.Caption=Title"
                                              << "frmMain"
                                              << "windowTitle" << QVariant("Title");
        // A line without a component name addresses the form itself, where Caption maps to
        // windowTitle.
        QTest::newRow("form caption without name") << "Caption=Title"
                                                   << "frmMain"
                                                   << "windowTitle" << QVariant("Title");
        QTest::newRow("form caption, empty reference") << ".Caption=Title"
                                                       << "frmMain"
                                                       << "windowTitle" << QVariant("Title");
        // The form's own name is matched without regard to case.
        QTest::newRow("form name ignores case") << "FRMMAIN.caption=Title"
                                                << "frmMain"
                                                << "windowTitle" << QVariant("Title");
        // On a control, Caption sets text, not windowTitle.
        QTest::newRow("label caption is its text") << "lblZoom.Caption=Zoom"
                                                   << "lblZoom"
                                                   << "text" << QVariant("Zoom");
        QTest::newRow("group caption is its title") << "grpFont.Caption=Font"
                                                    << "grpFont"
                                                    << "title" << QVariant("Font");
        QTest::newRow("component name ignores case") << "LBLZOOM.Caption=Zoom"
                                                     << "lblZoom"
                                                     << "text" << QVariant("Zoom");
        QTest::newRow("nested component") << "btnDeep.Caption=Deep"
                                          << "btnDeep"
                                          << "text" << QVariant("Deep");
        // Blanks around the component and property names are trimmed, but the value after = is
        // kept exactly, blanks included.
        QTest::newRow("blanks around names") << "  lblZoom . Caption  = Zoom "
                                             << "lblZoom"
                                             << "text" << QVariant(" Zoom ");
        QTest::newRow("escaped equals") << "lblZoom.Caption=a\\=b"
                                        << "lblZoom"
                                        << "text" << QVariant("a=b");
        // Only the first unescaped = ends the name; later ones belong to the value.
        QTest::newRow("plain equals in value") << "lblZoom.Caption=a=b"
                                               << "lblZoom"
                                               << "text" << QVariant("a=b");
        QTest::newRow("several equals") << "lblZoom.Caption=a=b==c"
                                        << "lblZoom"
                                        << "text" << QVariant("a=b==c");
        // The value goes through the same escape handling, so a trailing backslash disappears.
        QTest::newRow("trailing backslash lost") << "lblZoom.Caption=abc\\"
                                                 << "lblZoom"
                                                 << "text" << QVariant("abc");
        // A double bar in a text value becomes a line break.
        QTest::newRow("line break in text") << "lblZoom.Caption=one||two"
                                            << "lblZoom"
                                            << "text" << QVariant("one\ntwo");
        QTest::newRow("empty value") << "lblZoom.Caption="
                                     << "lblZoom"
                                     << "text" << QVariant("");
        QTest::newRow("hint is the tool tip") << "lblZoom.Hint=Zoom level"
                                              << "lblZoom"
                                              << "toolTip" << QVariant("Zoom level");
        QTest::newRow("form hint") << "Hint=Main"
                                   << "frmMain"
                                   << "toolTip" << QVariant("Main");
        QTest::newRow("text") << "lblZoom.Text=t"
                              << "lblZoom"
                              << "text" << QVariant("t");
        QTest::newRow("text of a memo") << "mmoDescription.Text=t"
                                        << "mmoDescription"
                                        << "plainText" << QVariant("t");
        // Lines splits on double bars, honouring quotes, and joins the items with line breaks, so
        // the quoted item keeps its bars.
        QTest::newRow("memo lines") << "mmoDescription.Lines=one||\"two||still two\"||three"
                                    << "mmoDescription"
                                    << "plainText" << QVariant("one\ntwo||still two\nthree");
        QTest::newRow("items") << "cbbFontSize.Items=8||10||12"
                               << "cbbFontSize"
                               << "items" << QVariant(QStringList{"8", "10", "12"});
        QTest::newRow("quoted items") << "cbbFontSize.Items=\"8||10\"||12"
                                      << "cbbFontSize"
                                      << "items" << QVariant(QStringList{"8||10", "12"});
        // Each doubled backslash survives the line split as a single backslash, which then escapes
        // a bar in the item split. No double bar is found, so the one item is a||b.
        QTest::newRow("items escaped twice") << "cbbFontSize.Items=a\\\\|\\\\|b"
                                             << "cbbFontSize"
                                             << "items" << QVariant(QStringList{"a||b"});
        QTest::newRow("single item") << "cbbFontSize.Items=only"
                                     << "cbbFontSize"
                                     << "items" << QVariant(QStringList{"only"});
        QTest::newRow("integer") << "lblZoom.Width=120"
                                 << "lblZoom"
                                 << "width" << QVariant(120);
        // Integer values are trimmed before conversion, unlike text values.
        QTest::newRow("integer with blanks") << "lblZoom.Width= -3 "
                                             << "lblZoom"
                                             << "width" << QVariant(-3);
        // 64-bit integer properties are converted in the same way as int ones.
        QTest::newRow("64-bit integer kind") << "lblZoom.big=77"
                                             << "lblZoom"
                                             << "big" << QVariant(qint64(77));
        // Any writable property can be named by its Qt name, in any letter case.
        QTest::newRow("any property by its Qt name") << "lblZoom.WINDOWTITLE=w"
                                                     << "lblZoom"
                                                     << "windowTitle" << QVariant("w");
        // Boolean, floating-point, character and flag properties are not written; each of these
        // rows expects the design value to stay.
        QTest::newRow("boolean ignored") << "lblZoom.Visible=False"
                                         << "lblZoom"
                                         << "visible" << QVariant(true);
        QTest::newRow("floating point ignored") << "lblZoom.Opacity=0.5"
                                                << "lblZoom"
                                                << "opacity" << QVariant(1.0);
        QTest::newRow("character ignored") << "lblZoom.Accelerator=Z"
                                           << "lblZoom"
                                           << "accelerator" << QVariant(QChar());
        QTest::newRow("flags ignored")
            << "lblZoom.Alignment=1"
            << "lblZoom"
            << "alignment" << QVariant::fromValue(Qt::Alignment(Qt::AlignLeft));
        // A property without a setter is skipped without an error.
        QTest::newRow("read-only ignored") << "lblZoom.readOnly=x"
                                           << "lblZoom"
                                           << "readOnly" << QVariant("fixed");
        // An unknown property changes nothing and raises no error.
        QTest::newRow("unknown property ignored") << "lblZoom.Colour=red"
                                                  << "lblZoom"
                                                  << "text" << QVariant("");
        // An unknown component is skipped; the form, checked here, keeps its design caption.
        QTest::newRow("unknown component ignored") << "lblNone.Caption=x"
                                                   << "frmMain"
                                                   << "windowTitle" << QVariant("design caption");
        // A name with more than one dot after the component is not applied, even though lblZoom
        // exists.
        QTest::newRow("nested path ignored") << "lblZoom.Font.Name=Arial"
                                             << "lblZoom"
                                             << "text" << QVariant("");
        // A three-part name does not fall back to the form either; the form's caption stays as
        // designed.
        QTest::newRow("nested path is no form property")
            << "lblZoom.Caption.x=1"
            << "frmMain"
            << "windowTitle" << QVariant("design caption");
        // Names are split on dots with quote handling, so the quoted part is the single name
        // lbl.Zoom, which no component has.
        QTest::newRow("quoted dot keeps one name") << "\"lbl.Zoom\".Caption=x"
                                                   << "frmMain"
                                                   << "windowTitle" << QVariant("design caption");
        // A line without = is skipped.
        QTest::newRow("no equals ignored") << "lblZoom.Caption"
                                           << "lblZoom"
                                           << "text" << QVariant("");
        QTest::newRow("empty property name ignored") << "lblZoom.=x"
                                                     << "lblZoom"
                                                     << "text" << QVariant("");
        // Integer properties of the form are set in the same way as those of controls.
        QTest::newRow("form integer") << "Tag=5"
                                      << "frmMain"
                                      << "tag" << QVariant(5);
    }

    void formLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, component);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        // Each row starts from a newly built form, so earlier rows leave nothing behind.
        TForm form;
        ApplyFormLanguage(&form.form, {line});
        QObject *target = form.find(component);
        QVERIFY(target);
        QCOMPARE(target->property(property.toLatin1()), value);
    }

    void itemsFillTheItemModel()
    {
        TForm form;
        // lstPages has no items property, so the list goes to its string-list model, and the
        // quoted third item keeps its bars.
        ApplyFormLanguage(&form.form, {"lstPages.Items=one||two||\"th||ree\""});
        QCOMPARE(form.pageModel->stringList(), QStringList({"one", "two", "th||ree"}));
        // A second Items line replaces the model's list instead of adding to it.
        ApplyFormLanguage(&form.form, {"lstPages.Items=x"});
        QCOMPARE(form.pageModel->stringList(), QStringList({"x"}));
    }

    void sizesGoThroughTheGeometry_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("minimumWidth");
        QTest::addColumn<int>("minimumHeight");
        // Width and Height rewrite the matching side of geometry and also set the same minimum;
        // Left and Top only move the rectangle and keep the 70x20 size.
        QTest::newRow("width") << "pnlPreview.Width=120" << QRect(5, 6, 120, 20) << 120 << 0;
        QTest::newRow("height") << "pnlPreview.Height=33" << QRect(5, 6, 70, 33) << 0 << 33;
        QTest::newRow("left") << "pnlPreview.Left=40" << QRect(40, 6, 70, 20) << 0 << 0;
        QTest::newRow("top") << "pnlPreview.Top=50" << QRect(5, 50, 70, 20) << 0 << 0;
    }

    void sizesGoThroughTheGeometry()
    {
        QFETCH(QString, line);
        QFETCH(QRect, geometry);
        QFETCH(int, minimumWidth);
        QFETCH(int, minimumHeight);
        TForm form;
        ApplyFormLanguage(&form.form, {line});
        QCOMPARE(form.pnlPreview->geometry, geometry);
        QCOMPARE(form.pnlPreview->minimumWidth, minimumWidth);
        QCOMPARE(form.pnlPreview->minimumHeight, minimumHeight);
    }

    // A value that cannot be converted stops the file: earlier lines stay
    // applied, later ones are not.
    void conversionErrorStopsTheFile_data()
    {
        // Each bad line sits between two good ones in the test below.
        QTest::addColumn<QString>("badLine");
        QTest::newRow("letters for an integer") << "lblZoom.Width=abc";
        QTest::newRow("decimal for an integer") << "lblZoom.Width=1.5";
        QTest::newRow("empty integer") << "lblZoom.Width=";
        QTest::newRow("letters for a widget width") << "pnlPreview.Width=wide";
        // Text cannot be converted to an object pointer, so this line fails too.
        QTest::newRow("list for an object property") << "lblZoom.Buddy=a||b";
    }

    void conversionErrorStopsTheFile()
    {
        QFETCH(QString, badLine);
        TForm form;
        // ApplyFormLanguage throws TError at the bad line instead of skipping it.
        QVERIFY_THROWS_EXCEPTION(TError,
                                 ApplyFormLanguage(&form.form, {"lblZoom.Caption=before", badLine,
                                                                "grpFont.Caption=after"}));
        // The line before the error stays applied.
        QCOMPARE(form.lblZoom->text, QString("before"));
        // The line after the error is never reached, so the group's title keeps its empty design
        // value.
        QCOMPARE(form.grpFont->title, QString());
        // A failed Width line writes nothing, so the design width of 10 remains.
        QCOMPARE(form.lblZoom->width, 10);
    }

    void conversionErrorNamesTheValue()
    {
        TForm form;
        try {
            ApplyFormLanguage(&form.form, {"lblZoom.Width=abc"});
            QFAIL("no error");
        } catch (const TError &error) {
            // The message quotes both the value that failed to convert and the component it was
            // meant for.
            QVERIFY2(error.message().contains("abc"), qPrintable(error.message()));
            QVERIFY2(error.message().contains("lblZoom"), qPrintable(error.message()));
        }
    }

    void unitNames()
    {
        TFakeForm plain;
        // A class with no class info and no TfrmPublish base gets its own class name as its unit
        // name.
        QCOMPARE(FormUnitName(&plain), QString("TFakeForm"));
        TfrmPublish publish;
        QCOMPARE(FormUnitName(&publish), QString("uFrmPublish"));
        TDerivedPublish derived;
        QCOMPARE(FormUnitName(&derived), QString("uFrmPublish"));
        TFormWithUnit own;
        QCOMPARE(FormUnitName(&own), QString("uFrmOwn"));
    }

    // The form's file lives in the program folder's Language/; the usual
    // encoding is UTF-16 little-endian, with or without byte-order mark.
    void formFileEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Uses all three line-end styles (CR LF, CR and LF) and a non-ASCII caption, so each
        // encoding row also checks line splitting.
        const QString text =
            QString::fromUtf8("Caption=Grüße\r\nlblZoom.Caption=Zoom\rgrpFont.Caption=Schrift\n");
        // Little-endian UTF-16 built by hand: for each character the low byte comes first, then
        // the high byte.
        QByteArray utf16;
        for (const QChar c : text) {
            utf16.append(char(c.unicode() & 0xFF));
            utf16.append(char(c.unicode() >> 8));
        }
        QTest::newRow("utf-16 with mark") << QByteArray("\xFF\xFE") + utf16;
        QTest::newRow("utf-16 without mark") << utf16;
        QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("utf-8") << text.toUtf8();
    }

    void formFileEncodings()
    {
        QFETCH(QByteArray, bytes);
        // The file goes into the shared program folder, so a random name keeps runs from colliding
        // with each other or with shipped files.
        const QString name = "test-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".lng";
        const QString path =
            writeFile(GetProgramFolder() + "Language" + QDir::separator() + name, bytes);
        TForm form;
        // LoadFormLanguage takes a bare file name and looks for it in the program folder's
        // Language/.
        const bool loaded = LoadFormLanguage(&form.form, name);
        // The file is removed before any check, so a failing QVERIFY, which returns from the test
        // at once, does not leave it behind.
        QFile::remove(path);
        QVERIFY(loaded);
        QCOMPARE(form.form.windowTitle, QString::fromUtf8("Grüße"));
        QCOMPARE(form.lblZoom->text, QString("Zoom"));
        QCOMPARE(form.grpFont->title, QString("Schrift"));
    }

    void missingFormFileChangesNothing()
    {
        TForm form;
        // A missing file and an empty name both count as success and change nothing.
        QVERIFY(LoadFormLanguage(&form.form, "no-such-file.lng"));
        QVERIFY(LoadFormLanguage(&form.form, QString()));
        QCOMPARE(form.form.windowTitle, QString("design caption"));
    }

    void messageTable()
    {
        ClearMessageTable();
        // Entries set before loading show whether the load clears them or keeps them.
        SetMessageTableEntry(5, "kept");
        SetMessageTableEntry(6, "kept too");
        const QString path = writeFile(fDir.filePath("table.lng"), "[Other]\r\n1=wrong section\r\n"
                                                                   "[Strings]\r\n"
                                                                   "0=zero\r\n"
                                                                   "1=first||second\r\n"
                                                                   "2=%s of %d\r\n"
                                                                   "6=\r\n"
                                                                   "7=\"  quoted  \"\r\n"
                                                                   "10=beyond the highest index\r\n"
                                                                   "255=last\r\n");
        // 9 is the highest index kept, so the entries at 10 and 255 are skipped.
        QVERIFY(LoadMessageTable(9, path, "Strings"));
        QCOMPARE(MessageTableEntry(0), QString("zero"));
        // Double bars in an entry become line breaks.
        QCOMPARE(MessageTableEntry(1), QString("first\nsecond"));
        // FormatMessage fills %s and %d in order from the argument list: "%s of %d" with "a" and 3
        // gives "a of 3".
        QCOMPARE(FormatMessage(2, {"a", 3}), QString("a of 3"));
        // Loading does not clear earlier entries that the file does not name.
        QCOMPARE(MessageTableEntry(5), QString("kept"));
        // The empty value for 6 does not overwrite the entry set before the load.
        QCOMPARE(MessageTableEntry(6), QString("kept too"));
        // Outer quotes are stripped and the blanks inside them kept, as in the ini reader.
        QCOMPARE(MessageTableEntry(7), QString("  quoted  "));
        QCOMPARE(MessageTableEntry(10), QString());
        QCOMPARE(MessageTableEntry(42), QString());

        // Loading again with a highest index of 255 brings in the last entry, and the section name
        // is matched without regard to case.
        QVERIFY(LoadMessageTable(255, path, "strings"));
        QCOMPARE(MessageTableEntry(255), QString("last"));
        ClearMessageTable();
    }

    void messageTableFileNames()
    {
        ClearMessageTable();
        // An empty file name fails, while a missing file succeeds with nothing loaded.
        QVERIFY(!LoadMessageTable(255, QString(), "Strings"));
        QVERIFY(LoadMessageTable(255, fDir.filePath("missing.lng"), "Strings"));
        QCOMPARE(MessageTableEntry(0), QString());

        // A relative name is looked up in the current folder first.
        writeFile(fDir.filePath("here/Language/Local.lng"), "[Strings]\n3=from here\n");
        const QString previous = QDir::currentPath();
        QDir::setCurrent(fDir.filePath("here"));
        const bool loaded = LoadMessageTable(255, "Language/Local.lng", "Strings");
        // The current folder is restored before the check, so a failure does not leave later tests
        // running in it.
        QDir::setCurrent(previous);
        QVERIFY(loaded);
        QCOMPARE(MessageTableEntry(3), QString("from here"));
        ClearMessageTable();
    }
};

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
