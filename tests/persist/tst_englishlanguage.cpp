// The shipped message table: every entry the program shows has a text, with
// the placeholders its callers fill in, in their order.
#include "persist/inifile.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "toolchain/folders.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTest>

namespace {

// "%s" and "%d" in order; "?" for a "%" that is neither nor "%%".
QString Placeholders(const QString &text)
{
    QString kinds;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%'))
            continue;
        const QChar kind = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (kind == QLatin1Char('%')) {
            ++i;
        } else if (kind == QLatin1Char('s') || kind == QLatin1Char('d')) {
            kinds += kind;
            ++i;
        } else {
            kinds += QLatin1Char('?');
        }
    }
    return kinds;
}

const QString kSourceFile = QStringLiteral(VELLUMET_SOURCE_DIR "/resources/Language/English.lng");

} // namespace

class TestEnglishLanguage : public QObject
{
    Q_OBJECT

private:
    // Entry number and the placeholders its callers fill in.
    static QList<QPair<int, QString>> usedEntries()
    {
        return {
            // Publish wizard: information line, questions, results.
            {36, ""},
            {37, ""},
            {38, ""},
            {39, ""},
            {40, ""},
            {41, ""},
            {42, ""},
            {44, ""},
            {45, "s"},
            {46, ""},
            {47, ""},
            {48, ""},
            {49, ""},
            {53, "s"},
            {62, ""},
            {64, "s"},
            {66, "s"},
            {67, "s"},
            {68, ""},
            {69, ""},
            {76, ""},
            {78, ""},
            {82, ""},
            {90, ""},
            {91, ""},
            {92, ""},
            {107, ""},
            {108, ""},
            {109, ""},
            {110, ""},
            {111, ""},
            {112, ""},
            {113, ""},
            {114, ""},
            {115, ""},
            {118, ""},
            {138, ""},
            // Build pipeline.
            {55, ""},
            {65, ""},
            {71, ""},
            // Java missing or too old, and where to get it.
            {72, ""},
            {73, ""},
            // Main window: help file and status bar.
            {75, ""},
            {102, "d"},
            {103, "d"},
            {104, "s"},
            // Manifest and icons.
            {81, ""},
            {120, "ssd"},
            {121, "ssd"},
            {122, "ssd"},
            // PDF rasterisation: password box, progress, missing file.
            {85, ""},
            {86, "s"},
            {87, "dd"},
            {93, "s"},
            // Page import.
            {88, ""},
            {89, ""},
            {105, "dd"},
            // Page assets.
            {94, "ssd"},
            {119, "ssd"},
            {125, "ssd"},
            {136, "ssd"},
            {139, "ssd"},
            // Unsaved changes, project file and packages.
            {95, "s"},
            {97, "s"},
            {98, "s"},
            {99, "s"},
            {100, "s"},
            {106, ""},
            {116, "s"},
            {117, "s"},
            // Page list.
            {123, ""},
            {124, ""},
            // Signing and alignment.
            {127, "ssd"},
            {128, "ss"},
            // Settings tabs: custom properties.
            {129, ""},
            {130, ""},
            {131, "s"},
            // Cover, Ghostscript dialog, new text object, devices.
            {132, "ssd"},
            {133, ""},
            {134, ""},
            {135, ""},
            {137, "ss"},
            // Project file that cannot be loaded; builds that cannot start or
            // were cancelled.
            {140, "ss"},
            {141, "d"},
            {142, ""},
            // Pages, destination, tools and identity the build refuses.
            {143, "ds"},
            {144, "dsd"},
            {145, "s"},
            {146, "s"},
            {147, "ss"},
            {148, "s"},
            {149, "s"},
            // A signing key that cannot be used, found before the build.
            {150, "s"},
            {151, "s"},
            {152, "s"},
            {153, "ss"},
            {154, "s"},
            {155, "ss"},
            {170, ""},
            {171, ""},
            // Turning a PDF into pages.
            {180, "s"},
            {181, "ss"},
            {182, "ss"},
            {183, ""},
            // Refused page numbers and positions in the object properties.
            {190, ""},
            {191, ""},
            // The publish wizard: a Java word as a package part, a build step.
            {200, "s"},
            {201, "dds"},
            // Packages and device testing.
            {210, "ss"},
            {211, "s"},
            {212, "ss"},
            {213, "sss"},
            {214, "sss"},
            {215, "s"},
            {216, "s"},
            {217, "s"},
            {218, "ss"},
            {219, "s"},
            // App Bundles.
            {220, "ss"},
            {221, "s"},
        };
    }

private slots:
    void initTestCase()
    {
        ClearMessageTable();
        // As the program does: relative to the program's folder.
        QVERIFY(LoadMessageTable(kMessageTableSize - 1, QStringLiteral("Language/English.lng"),
                                 QStringLiteral("Strings")));
    }

    void cleanupTestCase() { ClearMessageTable(); }

    void entry_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("placeholders");
        for (const auto &[entry, placeholders] : usedEntries())
            QTest::addRow("%d", entry) << entry << placeholders;
    }

    void entry()
    {
        QFETCH(int, entry);
        QFETCH(QString, placeholders);
        const QString text = MessageTableEntry(entry);
        QVERIFY2(!text.trimmed().isEmpty(), "the entry has no text");
        QCOMPARE(Placeholders(text), placeholders);
        QVERIFY2(!text.contains(QLatin1String("||")), "unconverted line break");
    }

    void noEntryBesidesTheUsedOnes()
    {
        QList<int> used;
        for (const auto &item : usedEntries())
            used.append(item.first);
        for (int entry = 0; entry < kMessageTableSize; ++entry) {
            if (!used.contains(entry))
                QVERIFY2(MessageTableEntry(entry).isEmpty(),
                         qPrintable(QString("entry %1 is shipped but not used").arg(entry)));
        }
    }

    void addressesAndDocuments()
    {
        for (const int entry : {73, 89})
            QVERIFY(MessageTableEntry(entry).startsWith(QLatin1String("https://")));
        static const QRegularExpression relativePath(QStringLiteral("^[A-Za-z0-9_./-]+$"));
        for (const int entry : {68, 69, 75, 76}) {
            const QString path = MessageTableEntry(entry);
            QVERIFY2(relativePath.match(path).hasMatch() && !path.startsWith('/'),
                     qPrintable(path));
        }
    }

    void twoLineMessage()
    {
        QCOMPARE(FormatMessage(97, {"Tour.xml"}).count(QLatin1Char('\n')), 1);
        QVERIFY(FormatMessage(97, {"Tour.xml"}).contains(QLatin1String("\"Tour.xml\"")));
    }

    // The program folder holds the file as it is in the sources, in UTF-8.
    void shippedCopyIsCurrentAndUtf8()
    {
        QFile source(kSourceFile);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        QStringDecoder utf8(QStringConverter::Utf8);
        const QString text = utf8(bytes);
        QVERIFY(!utf8.hasError());
        QVERIFY(text.contains(QLatin1String("[Strings]")));

        QFile shipped(GetProgramFolder() + QStringLiteral("Language/English.lng"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QCOMPARE(shipped.readAll(), bytes);
    }
};

QTEST_GUILESS_MAIN(TestEnglishLanguage)
#include "tst_englishlanguage.moc"
