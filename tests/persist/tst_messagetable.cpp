/*
 * Tests the message table's printf-like formatting. FormatText fills %s and %d from a QVariantList
 * in order and turns %% into %. A placeholder with no argument left becomes nothing, while unknown
 * kinds and a trailing % are kept as written. The table is shared global state, so each table test
 * clears it before setting entries. FormatMessageOr uses its given wording for an unset entry, and
 * the reads at -1 and 256 come back empty.
 */
#include "persist/messagetable.h"

#include <QTest>

class TestMessageTable : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a format, its arguments and the expected text. The "missing argument" row
    // shows that a %s with no argument left yields nothing, so "[%s]" becomes "[]".
    void formatText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("result");
        QTest::newRow("string") << "Save %s?" << QVariantList{"Tour.xml"} << "Save Tour.xml?";
        QTest::newRow("number") << "%d pages" << QVariantList{12} << "12 pages";
        QTest::newRow("in order") << "%s of %d" << QVariantList{"a", 2} << "a of 2";
        QTest::newRow("percent") << "100%% %s" << QVariantList{"done"} << "100% done";
        QTest::newRow("missing argument") << "[%s]" << QVariantList{} << "[]";
        QTest::newRow("trailing percent") << "50%" << QVariantList{} << "50%";
        QTest::newRow("unknown kind") << "%x" << QVariantList{"a"} << "%x";
    }

    void formatText()
    {
        QFETCH(QString, format);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, result);
        QCOMPARE(FormatText(format, arguments), result);
    }

    // An entry the language file leaves empty never reaches the user as empty text.
    void fallbackWording()
    {
        // The table keeps entries between tests, so it is cleared first to stop entries set
        // elsewhere from changing the result.
        ClearMessageTable();
        SetMessageTableEntry(127, "%s kann nicht nach %s kopiert werden (%d).");
        const QString wording = "%s cannot be copied to %s (%d).";
        QCOMPARE(FormatMessageOr(127, {"a", "b", 5}, wording),
                 QString("a kann nicht nach b kopiert werden (5)."));
        // Entry 128 was never set, so the English wording is used with the same three arguments.
        QCOMPARE(FormatMessageOr(128, {"a", "b", 5}, wording),
                 QString("a cannot be copied to b (5)."));
        // An argument that holds "%s" is inserted as it is and not formatted again, which gives
        // "done: 100%s".
        QCOMPARE(FormatMessageOr(300, {"100%s"}, "done: %s"), QString("done: 100%s"));
    }

    void entriesOutOfRange()
    {
        ClearMessageTable();
        SetMessageTableEntry(97, "Save %s?");
        // 256 lies past the table, so this call has no effect, as the read of 256 below shows.
        SetMessageTableEntry(256, "ignored");
        QCOMPARE(FormatMessage(97, {"x"}), QString("Save x?"));
        QCOMPARE(MessageTableEntry(-1), QString());
        QCOMPARE(MessageTableEntry(256), QString());
        // Nothing is stored at 42 after the clear, so FormatMessage, which has no fallback,
        // returns an empty string.
        QCOMPARE(FormatMessage(42), QString());
    }
};

QTEST_GUILESS_MAIN(TestMessageTable)
#include "tst_messagetable.moc"
