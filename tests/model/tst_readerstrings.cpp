/*
 * Checks the reader-string table from three sides. It confirms that each entry's
 * cover-configuration field is distinct and gets filled, and that the menu and message lists
 * number their rows from zero without holes. It also confirms that the file order and the lookup
 * by element match the element names listed here.
 */
#include "model/readerstrings.h"

#include <QSet>
#include <QtTest>

// The reader-string table ties three names together (settings field, cover
// configuration field, file element); a wrong link silently shows one string
// in another's place in the app.
class TestReaderStrings : public QObject
{
    Q_OBJECT

private slots:
    void everyCoverFieldIsReachedOnce();
    void rowsAreContiguousPerList();
    void fileOrderIsTheAppsOrder();
    void findByElement_data();
    void findByElement();
};

// Writes each entry's element name through its pointer-to-member into one TCoverConfig, then reads
// them all back. If two entries pointed at the same field, the later write would overwrite the
// earlier one and that comparison would fail.
void TestReaderStrings::everyCoverFieldIsReachedOnce()
{
    TCoverConfig config;
    for (const TReaderString &entry : ReaderStrings())
        config.*entry.coverField = QLatin1String(entry.element);

    for (const TReaderString &entry : ReaderStrings())
        QCOMPARE(config.*entry.coverField, QLatin1String(entry.element));
    const QStringList fields = {
        config.in_Start,       config.in_Ok,          config.in_Cancel,    config.in_Return,
        config.in_Cover,       config.in_Author,      config.in_Blog,      config.in_Contact,
        config.in_Website,     config.in_Description, config.in_Bookmark,  config.in_Addbookmark,
        config.in_FirstPage,   config.in_LastPage,    config.in_BitmapOOM, config.in_NextNotReady,
        config.in_InputNumber, config.in_Error,       config.in_NoSDCard,  config.in_NoNumber,
        config.in_Delbookmark, config.in_NeedTitle};
    // A field left empty here would mean no entry reaches it.
    QVERIFY(!fields.contains(QString()));
    QCOMPARE(config.in_Addbookmark, QStringLiteral("addbookmark"));
    QCOMPARE(config.in_Delbookmark, QStringLiteral("delbookmark"));
    QCOMPARE(config.in_Cover, QStringLiteral("cover"));
    // The magazine's own texts share names with interface labels but not fields.
    QVERIFY(config.author.isEmpty() && config.website.isEmpty() && config.description.isEmpty());
}

void TestReaderStrings::rowsAreContiguousPerList()
{
    const QList<TReaderString> menus = ReaderStringsOf(rsl_Menus);
    const QList<TReaderString> messages = ReaderStringsOf(rsl_Messages);
    QCOMPARE(menus.size() + messages.size(), ReaderStrings().size());
    for (const QList<TReaderString> &list : {menus, messages}) {
        for (int row = 0; row < list.size(); ++row) {
            // Each list's row field must equal its index, so rows run 0, 1, 2 and onward with no
            // gap or repeat.
            QCOMPARE(list.at(row).row, row);
            QVERIFY(qstrlen(list.at(row).english) > 0);
        }
    }
    QCOMPARE(QLatin1String(menus.at(4).english), QLatin1String("Home"));
    // The settings-field name differs in letter case from the cover field in_Addbookmark; these
    // checks pin the exact spellings.
    QCOMPARE(QLatin1String(menus.at(11).userField), QLatin1String("in_AddBookmark"));
    QCOMPARE(QLatin1String(messages.at(8).userField), QLatin1String("in_DelBookMark"));
}

void TestReaderStrings::fileOrderIsTheAppsOrder()
{
    QStringList elements;
    for (const TReaderString &entry : ReaderStringsInFileOrder())
        elements.append(QLatin1String(entry.element));
    QCOMPARE(elements,
             QStringList({"start",        "ok",          "cancel",      "return",   "cover",
                          "author",       "blog",        "contact",     "website",  "description",
                          "bookmark",     "addbookmark", "firstpage",   "lastpage", "bitmapoom",
                          "nextnotready", "error",       "inputnumber", "nosdcard", "nonumber",
                          "delbookmark",  "needtitle"}));
    // Equal counts mean no two entries share an element name, so the file order lists each entry
    // once.
    QCOMPARE(QSet<QString>(elements.begin(), elements.end()).size(), ReaderStrings().size());
}

void TestReaderStrings::findByElement_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("english");
    QTest::newRow("menu") << "addbookmark"
                          << "Add bookmark";
    QTest::newRow("message") << "nosdcard"
                             << "Your SD card is not exists or can not be writen.";
    // Lookup is case-sensitive: "Start" finds nothing, although "start" is an element.
    QTest::newRow("case matters") << "Start" << QString();
    QTest::newRow("unknown") << "title" << QString();
}

void TestReaderStrings::findByElement()
{
    QFETCH(QString, element);
    QFETCH(QString, english);
    // FindReaderString returns null when no entry has that element; the null case is compared as
    // an empty string.
    const TReaderString *entry = FindReaderString(element);
    QCOMPARE(entry ? QString::fromLatin1(entry->english) : QString(), english);
}

QTEST_GUILESS_MAIN(TestReaderStrings)
#include "tst_readerstrings.moc"
