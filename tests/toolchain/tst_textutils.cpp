/*
 * Data-driven Qt tests for the text helpers. Each _data slot adds named rows of inputs and
 * expected results, and the matching slot fetches one row at a time and compares. The rows fix how
 * strings split on a delimiter, which texts count as decimals and what they parse to, how decimals
 * are written with truncation and zero padding, that the default locale changes nothing, and how
 * memo text maps to markup and back.
 */
#include "toolchain/textutils.h"

#include <QLocale>
#include <QTest>

class TestTextUtils : public QObject
{
    Q_OBJECT

private slots:
    void splitString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QStringList>("pieces");
        // An empty text adds no piece at all, while a trailing, leading or doubled delimiter each
        // yields an empty piece: "a,,b" gives a, an empty piece, then b.
        QTest::newRow("empty") << ""
                               << "," << QStringList();
        QTest::newRow("no delimiter") << "a"
                                      << "," << QStringList{"a"};
        QTest::newRow("trailing") << "a||"
                                  << "||" << QStringList{"a", ""};
        QTest::newRow("crlf") << "a\r\nb\r\n"
                              << "\r\n"
                              << QStringList{"a", "b", ""};
        QTest::newRow("leading") << ",x"
                                 << "," << QStringList{"", "x"};
        QTest::newRow("adjacent") << "a,,b"
                                  << "," << QStringList{"a", "", "b"};
    }

    void splitString()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(QStringList, pieces);
        // The list starts with one entry, so the comparison proves SplitString appends to what the
        // list already holds instead of replacing it.
        QStringList list{"kept"};
        SplitString(text, delimiter, list);
        QCOMPARE(list, QStringList{"kept"} + pieces);
    }

    void decimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<double>("value");
        QTest::newRow("negative fraction") << "-1.5" << true << -1.5;
        QTest::newRow("blanks") << "  12 " << true << 12.0;
        // Empty text counts as a decimal and parses to zero; the "lone minus" row below expects
        // the same for "-".
        QTest::newRow("empty") << "" << true << 0.0;
        QTest::newRow("two dots") << "1.2.3" << false << 0.0;
        QTest::newRow("inner minus") << "1-2" << false << 0.0;
        // Exponent notation and a comma separator are both rejected.
        QTest::newRow("letters") << "1e5" << false << 0.0;
        QTest::newRow("comma") << "1,5" << false << 0.0;
        QTest::newRow("minus zero") << "-0.25" << true << -0.25;
        QTest::newRow("trailing dot") << "3." << true << 3.0;
        QTest::newRow("leading dot") << ".5" << true << 0.5;
        // Parsing keeps nine fractional digits, so 2.7182818284 is expected as 2.718281828 with
        // the tenth digit dropped.
        QTest::newRow("nine digits") << "2.7182818284" << true << 2.718281828;
        QTest::newRow("lone minus") << "-" << true << 0.0;
        QTest::newRow("double minus") << "--1" << true << 0.0;
    }

    void decimals()
    {
        QFETCH(QString, text);
        QFETCH(bool, decimal);
        QFETCH(double, value);
        QCOMPARE(IsDecimalText(text), decimal);
        QCOMPARE(ParseDecimal(text), value);
    }

    void formatDecimal_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Digits past the requested count are cut off, never rounded: 3.14159 with 2 decimals
        // gives 3.14, and 0.99 with 1 gives 0.9.
        QTest::newRow("truncates pi") << 0 << 2 << 3.14159 << "3.14";
        QTest::newRow("adds zeros") << 0 << 2 << 2.0 << "2.00";
        QTest::newRow("no decimals") << 0 << 0 << 7.9 << "7";
        // Width counts the whole text, point and fraction included, and is padded with leading
        // zeros: 1.5 at width 6 with 2 decimals is "001.50".
        QTest::newRow("width") << 4 << 0 << 5.0 << "0005";
        QTest::newRow("tiny") << 0 << 2 << 1e-7 << "0.00";
        QTest::newRow("three decimals") << 0 << 3 << 0.1 << "0.100";
        QTest::newRow("never rounds") << 0 << 1 << 0.99 << "0.9";
        // Truncation goes toward zero for negatives, so -0.256 becomes -0.25.
        QTest::newRow("negative") << 0 << 2 << -0.256 << "-0.25";
        QTest::newRow("ratio") << 0 << 2 << 0.3333333 << "0.33";
        QTest::newRow("width with fraction") << 6 << 2 << 1.5 << "001.50";
        // Twelve decimals are asked for, but 0.5 yields its digit 5 plus ten zeros, eleven
        // fractional digits in all.
        QTest::newRow("at most ten zeros added") << 0 << 12 << 0.5 << "0.50000000000";
    }

    void formatDecimal()
    {
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatDecimal(width, decimals, value), text);
    }

    // The user's regional settings never change how numbers are written or read.
    void independentOfLocale()
    {
        // The current default is kept so it can be put back, since setDefault changes every later
        // default-constructed QLocale in this process.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(FormatDecimal(0, 2, 1.25), QString("1.25"));
        QCOMPARE(ParseDecimal("1.25"), 1.25);
        QLocale::setDefault(previous);
    }

    void markup_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("back");
        QTest::newRow("lines") << "a\r\nb"
                               << "a<br>b"
                               << "a\r\nb";
        // The entity is dropped on the way to markup, so it cannot come back on the return trip.
        QTest::newRow("entity removed") << "a&#xA;b"
                                        << "ab"
                                        << "ab";
        // Only lowercase <br> is recognised; an uppercase tag stays as text in both directions.
        QTest::newRow("case sensitive") << "a<BR>b"
                                        << "a<BR>b"
                                        << "a<BR>b";
        // A bare line feed is no line break here; only CRLF maps to <br>.
        QTest::newRow("bare lf kept") << "a\nb"
                                      << "a\nb"
                                      << "a\nb";
    }

    void markup()
    {
        QFETCH(QString, memo);
        QFETCH(QString, markup);
        QFETCH(QString, back);
        QCOMPARE(MemoTextToMarkup(memo), markup);
        QCOMPARE(MarkupToMemoText(markup), back);
    }
};

QTEST_GUILESS_MAIN(TestTextUtils)
#include "tst_textutils.moc"
