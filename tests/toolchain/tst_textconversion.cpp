// Number and text conversions at the edges the file formats meet.
#include "toolchain/textutils.h"

#include <QTest>
#include <limits>

class TestTextConversion : public QObject
{
    Q_OBJECT

private slots:
    // FormatDecimal(width, decimals, value): width is the minimum total length, zero-padded after
    // any sign, and extra decimals are cut off, not rounded. Worked: 149.99 with 0 decimals gives
    // "149". 0.0 at width 3 with 2 decimals gives "0.00", already four characters long.
    void formatDecimal_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The widths and decimals the program uses.
        QTest::newRow("position") << 3 << 2 << 12.345 << "12.34";
        QTest::newRow("position padded") << 3 << 2 << 0.0 << "0.00";
        QTest::newRow("font size") << 2 << 1 << 12.0 << "12.0";
        QTest::newRow("zoom label") << 1 << 0 << 149.99 << "149";
        QTest::newRow("ratio half") << 1 << 6 << 0.5 << "0.500000";
        QTest::newRow("ratio rounded before") << 1 << 6 << 0.234568 << "0.234568";
        QTest::newRow("ratio whole") << 1 << 6 << 1.0 << "1.000000";
        // Fixed notation reaches down to 0.00001; below, the text is 0.
        QTest::newRow("smallest fixed") << 1 << 6 << 0.00005 << "0.000050";
        QTest::newRow("just below fixed") << 1 << 6 << 0.000009 << "0.000000";
        QTest::newRow("exponent, no decimals") << 0 << 0 << 1e-9 << "0";
        // A value of 1e16 is written as zero with the requested decimals, like NaN and infinity
        // below. The fifteen-digit value that follows is still written in full.
        QTest::newRow("too large") << 0 << 2 << 1e16 << "0.00";
        QTest::newRow("largest fixed") << 0 << 0 << 123456789012345.0 << "123456789012345";
        QTest::newRow("fifteen digits") << 0 << 2 << 0.1 + 0.2 << "0.30";
        // Cutting goes toward zero, so -2.99 becomes "-2.9", not "-3.0".
        QTest::newRow("negative truncates toward zero") << 0 << 1 << -2.99 << "-2.9";
        // Negative zero is written without its sign.
        QTest::newRow("negative zero") << 0 << 2 << -0.0 << "0.00";
        // Worked: width 4 counts the sign, so -5 becomes "-005".
        QTest::newRow("negative padded after sign") << 4 << 0 << -5.0 << "-005";
        QTest::newRow("width already met") << 2 << 0 << 12345.0 << "12345";
        // Negative decimals act as zero: 3.7 gives "3".
        QTest::newRow("negative decimals") << 0 << -1 << 3.7 << "3";
        QTest::newRow("not a number")
            << 0 << 2 << std::numeric_limits<double>::quiet_NaN() << "0.00";
        QTest::newRow("infinity") << 0 << 2 << std::numeric_limits<double>::infinity() << "0.00";
    }

    void formatDecimal()
    {
        QFETCH(int, width);
        QFETCH(int, decimals);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(FormatDecimal(width, decimals, value), text);
    }

    // A value written with two decimals reads back as that value.
    void formatThenParse_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("read");
        // Worked: 123.456 is written as "123.45" and reads back as 123.45. QCOMPARE on doubles is
        // fuzzy, so tiny binary differences pass.
        QTest::newRow("cut") << 123.456 << 123.45;
        QTest::newRow("negative") << -7.5 << -7.5;
        QTest::newRow("small") << 0.01 << 0.01;
        QTest::newRow("whole") << 40.0 << 40.0;
    }

    void formatThenParse()
    {
        QFETCH(double, value);
        QFETCH(double, read);
        QCOMPARE(ParseDecimal(FormatDecimal(3, 2, value)), read);
    }

    void parseDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        // Only a leading minus, ASCII digits and one dot are accepted. "-." and "." read as 0.
        QTest::newRow("minus before dot") << "-.5" << -0.5;
        QTest::newRow("minus and dot only") << "-." << 0.0;
        QTest::newRow("dot only") << "." << 0.0;
        // Fraction digits after the ninth are dropped, not rounded.
        QTest::newRow("only nine fraction digits") << "0.1234567899" << 0.123456789;
        QTest::newRow("leading zeros") << "007.50" << 7.5;
        QTest::newRow("beyond 32 bits") << "4294967296" << 4294967296.0;
        // A whole part too large to hold is lost while the fraction is kept, giving 0.5.
        QTest::newRow("whole part too large") << "99999999999999999999.5" << 0.5;
        // Tabs and newlines around the number are skipped. A blank inside, a plus sign, a comma or
        // an exponent give 0.
        QTest::newRow("tab and newline around") << "\t8.25\n" << 8.25;
        QTest::newRow("blank inside") << "1 2" << 0.0;
        QTest::newRow("plus sign") << "+3" << 0.0;
        QTest::newRow("locale comma") << "2,5" << 0.0;
        QTest::newRow("exponent") << "1e3" << 0.0;
    }

    void parseDecimal()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ParseDecimal(text), value);
    }

    void isDecimalText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decimal");
        // Surrounding blanks are allowed. Text of only blanks, or only "." or "-.", still counts
        // as decimal text.
        QTest::newRow("blanks around negative") << "  -1.5  " << true;
        QTest::newRow("tabs around") << "\t12\t" << true;
        QTest::newRow("only blanks") << "   " << true;
        QTest::newRow("dot alone") << "." << true;
        QTest::newRow("minus dot") << "-." << true;
        QTest::newRow("minus after dot") << "1.-2" << false;
        QTest::newRow("trailing minus") << "12-" << false;
        QTest::newRow("plus sign") << "+1" << false;
        QTest::newRow("blank inside") << "1 2" << false;
        // Only ASCII digits count. Digits from other scripts and full-width forms are rejected.
        QTest::newRow("other script digit") << QString::fromUtf8("\u0663") << false;
        QTest::newRow("full-width digit") << QString::fromUtf8("\uFF11") << false;
    }

    void isDecimalText()
    {
        QFETCH(QString, text);
        QFETCH(bool, decimal);
        QCOMPARE(IsDecimalText(text), decimal);
    }

    void splitString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QStringList>("pieces");
        // An empty delimiter returns the text whole as one piece.
        QTest::newRow("empty delimiter keeps text") << "a,b"
                                                    << "" << QStringList{"a,b"};
        QTest::newRow("delimiter longer than text") << "a"
                                                    << "abc" << QStringList{"a"};
        // Worked: the delimiter alone yields an empty piece before it and an empty piece after it.
        QTest::newRow("only the delimiter") << "||"
                                            << "||" << QStringList{"", ""};
        // Matches do not overlap: the first "aa" is taken at position 0, leaving "a".
        QTest::newRow("overlapping delimiter taken from the left") << "aaa"
                                                                   << "aa" << QStringList{"", "a"};
        // Worked: the last two line ends give one empty piece between them and one after the final
        // delimiter, so four pieces in all.
        QTest::newRow("device list")
            << "List of devices attached\r\nemulator-5554\tdevice\r\n\r\n"
            << "\r\n"
            << QStringList{"List of devices attached", "emulator-5554\tdevice", "", ""};
    }

    void splitString()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(QStringList, pieces);
        QStringList list;
        SplitString(text, delimiter, list);
        QCOMPARE(list, pieces);
    }

    void markupRoundTrip()
    {
        // The memo keeps its line ends, its blank line and its literal "<b>" text through the
        // round trip, so the angle brackets must come back as text, not as markup.
        const QString memo = QStringLiteral("First line\r\n\r\nThird <b>line</b>");
        QCOMPARE(MarkupToMemoText(MemoTextToMarkup(memo)), memo);
    }

    void toAnsiKeepsNonAsciiPaths()
    {
        const QString path = QString::fromUtf8("/tmp/Grüße/Änderung.pdf");
        // The bytes are decoded with fromLocal8Bit, so ToAnsi must use the same local encoding for
        // the umlauts to survive. Plain ASCII gives the same bytes as the text.
        QCOMPARE(QString::fromLocal8Bit(ToAnsi(path)), path);
        QCOMPARE(ToAnsi(QStringLiteral("plain.pdf")), QByteArray("plain.pdf"));
    }
};

QTEST_GUILESS_MAIN(TestTextConversion)
#include "tst_textconversion.moc"
