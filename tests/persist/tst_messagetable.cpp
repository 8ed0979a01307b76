#include "persist/messagetable.h"

#include <QTest>

class TestMessageTable : public QObject
{
    Q_OBJECT

private slots:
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

    void entriesOutOfRange()
    {
        ClearMessageTable();
        SetMessageTableEntry(97, "Save %s?");
        SetMessageTableEntry(256, "ignored");
        QCOMPARE(FormatMessage(97, {"x"}), QString("Save x?"));
        QCOMPARE(MessageTableEntry(-1), QString());
        QCOMPARE(MessageTableEntry(256), QString());
        QCOMPARE(FormatMessage(42), QString());
    }
};

QTEST_GUILESS_MAIN(TestMessageTable)
#include "tst_messagetable.moc"
