/*
 * Tests TCustomManager's reading and writing of custom key/value pairs in a single file, and
 * TCustomContent::getCustom. Content and Pairs convert between plain pair lists and
 * TCustomContent, so each expectation compares as an ordered list. Every file lives in one
 * QTemporaryDir. initTestCase points HOME and XDG_CONFIG_HOME into it before any test runs, so the
 * default custom file path also falls inside the scratch folder.
 */
#include "model/custommanager.h"
#include "toolchain/apperror.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Adds the pairs in list order, duplicates and empty keys included.
TCustomContent Content(const QList<QPair<QString, QString>> &pairs)
{
    TCustomContent content;
    for (const auto &pair : pairs)
        content.Add(TCustomInfo{pair.first, pair.second});
    return content;
}

QList<QPair<QString, QString>> Pairs(const TCustomContent &content)
{
    QList<QPair<QString, QString>> pairs;
    for (const TCustomInfo &custom : content.customList())
        pairs.append({custom.key, custom.value});
    return pairs;
}

// Returns true only when the whole text was written, so a short write fails the caller's QVERIFY.
bool WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// A file that cannot be opened gives an empty array, which then fails any comparison with the
// expected text.
QByteArray ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

using TPairs = QList<QPair<QString, QString>>;

class TestCustomManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savedPairsReadBackInOrder();
    void savedFileHasCustomsRoot();
    void emptyContentLeavesFileAsItWas();
    void readsOnlyPropertyChildrenOfRoot_data();
    void readsOnlyPropertyChildrenOfRoot();
    void missingFileReadsEmpty();
    void malformedFileThrows();
    void unwritableFileThrows();
    void emptyNameMeansUserDataFile();
    void getCustom_data();
    void getCustom();

private:
    QString path(const QString &name) const { return fTemp.filePath(name); }

    // Removed along with the test object, taking every written file with it.
    QTemporaryDir fTemp;
};

void TestCustomManager::initTestCase()
{
    QVERIFY(fTemp.isValid());
    // Keep the user data folder, and so the default custom file, in the scratch folder.
    qputenv("HOME", QFile::encodeName(fTemp.path()));
    // With the config folder moved and XDG_DOCUMENTS_DIR unset, emptyNameMeansUserDataFile expects
    // the documents folder at HOME/Documents.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(fTemp.filePath(QStringLiteral("config"))));
    qunsetenv("XDG_DOCUMENTS_DIR");
}

void TestCustomManager::savedPairsReadBackInOrder()
{
    // Covers a repeated key, an empty key, an empty value, markup with quotes and a CDATA end
    // marker, non-ASCII text, and a tab and a line feed. All of these must come back unchanged and
    // in the same order.
    const TPairs pairs = {{"admob", "ca-app-pub-1"},
                          {"admob", "second value, same key"},
                          {"", "empty key"},
                          {"empty value", ""},
                          {"markup", "<b>&amp; \"quoted\" 'single' </b>]]>"},
                          {"text", QString::fromUtf8("Grüße 日本")},
                          {"lines", "one\ntwo\tthree"}};
    const QString file = path(QStringLiteral("roundtrip.xml"));

    TCustomManager::SaveToSingleFile(Content(pairs), file);

    QCOMPARE(Pairs(TCustomManager::LoadFromSingleFile(file)), pairs);
}

void TestCustomManager::savedFileHasCustomsRoot()
{
    const QString file = path(QStringLiteral("format.xml"));
    TCustomManager::SaveToSingleFile(Content({{"k1", "v1"}, {"k2", "v2"}}), file);

    const QByteArray text = ReadText(file);
    // The declaration must match byte for byte, including the lowercase utf-8 and the double
    // quotes.
    QVERIFY2(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), text.constData());
    QDomDocument document;
    QVERIFY(document.setContent(text));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("customs"));
    // The root carries no attributes. Each pair is an empty property element holding key and value
    // attributes.
    QCOMPARE(root.attributes().count(), 0);
    const QDomNodeList children = root.childNodes();
    QCOMPARE(children.count(), 2);
    for (int i = 0; i < children.count(); ++i) {
        const QDomElement property = children.at(i).toElement();
        QCOMPARE(property.tagName(), QStringLiteral("property"));
        QCOMPARE(property.attribute(QStringLiteral("key")), QStringLiteral("k%1").arg(i + 1));
        QCOMPARE(property.attribute(QStringLiteral("value")), QStringLiteral("v%1").arg(i + 1));
        QVERIFY(!property.hasChildNodes());
    }
}

// Saving empty content writes nothing: an existing file keeps its bytes and a missing file is not
// created.
void TestCustomManager::emptyContentLeavesFileAsItWas()
{
    const QString file = path(QStringLiteral("kept.xml"));
    const QByteArray previous = "<customs><property key=\"a\" value=\"b\"/></customs>";
    QVERIFY(WriteText(file, previous));

    TCustomManager::SaveToSingleFile(TCustomContent(), file);
    QCOMPARE(ReadText(file), previous);

    const QString absent = path(QStringLiteral("never-written.xml"));
    TCustomManager::SaveToSingleFile(TCustomContent(), absent);
    QVERIFY(!QFile::exists(absent));
}

void TestCustomManager::readsOnlyPropertyChildrenOfRoot_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<TPairs>("expected");

    // The rows show that the reader ignores the root's name and reads only the root's direct
    // property children. It treats missing attributes as empty strings, skips other elements, text
    // and comments, and keeps duplicate keys in file order.
    QTest::newRow("other root name")
        << QByteArray("<settings><property key=\"a\" value=\"1\"/></settings>")
        << TPairs{{"a", "1"}};
    QTest::newRow("nested properties ignored")
        << QByteArray("<customs><group><property key=\"deep\" value=\"x\"/></group>"
                      "<property key=\"top\" value=\"y\"/></customs>")
        << TPairs{{"top", "y"}};
    QTest::newRow("missing attributes read empty")
        << QByteArray("<customs><property key=\"only key\"/><property value=\"only value\"/>"
                      "<property/></customs>")
        << TPairs{{"only key", ""}, {"", "only value"}, {"", ""}};
    QTest::newRow("other elements skipped")
        << QByteArray("<customs><note key=\"n\" value=\"n\"/><property key=\"b\" value=\"2\"/>"
                      "text<!-- c --><property key=\"c\" value=\"3\"/></customs>")
        << TPairs{{"b", "2"}, {"c", "3"}};
    QTest::newRow("duplicate keys kept in order")
        << QByteArray("<customs><property key=\"k\" value=\"1\"/>"
                      "<property key=\"k\" value=\"2\"/></customs>")
        << TPairs{{"k", "1"}, {"k", "2"}};
    QTest::newRow("empty root") << QByteArray("<?xml version=\"1.0\"?><customs/>") << TPairs{};
}

void TestCustomManager::readsOnlyPropertyChildrenOfRoot()
{
    QFETCH(QByteArray, xml);
    QFETCH(TPairs, expected);
    // Every data row overwrites the same file.
    const QString file = path(QStringLiteral("read.xml"));
    QVERIFY(WriteText(file, xml));
    QCOMPARE(Pairs(TCustomManager::LoadFromSingleFile(file)), expected);
}

void TestCustomManager::missingFileReadsEmpty()
{
    // A missing file is not an error and reads as empty content, whereas a malformed file throws
    // TError.
    QCOMPARE(TCustomManager::LoadFromSingleFile(path(QStringLiteral("missing.xml"))).Count(), 0);
}

void TestCustomManager::malformedFileThrows()
{
    const QString file = path(QStringLiteral("broken.xml"));
    QVERIFY(WriteText(file, "<customs><property key=\"a\"</customs>"));
    QVERIFY_THROWS_EXCEPTION(TError, TCustomManager::LoadFromSingleFile(file));
}

void TestCustomManager::unwritableFileThrows()
{
    // The folder chain does not exist, so the save must throw. The TError message must name the
    // file, and no file may be left behind.
    const QString file = path(QStringLiteral("no/such/folder/custom.xml"));
    try {
        TCustomManager::SaveToSingleFile(Content({{"a", "b"}}), file);
        QFAIL("a write into a missing folder must fail");
    } catch (const TError &error) {
        QVERIFY2(error.message().contains(file), qPrintable(error.message()));
    }
    QVERIFY(!QFile::exists(file));
}

void TestCustomManager::emptyNameMeansUserDataFile()
{
    // Built from the HOME set in initTestCase, with native separators, to match what
    // CustomFilePath returns.
    const QString expected = QDir::toNativeSeparators(
        fTemp.path() + QStringLiteral("/Documents/korvane/Vellumet/custom.xml"));
    QCOMPARE(CustomFilePath(), expected);
    // The folder is created first, because a save into a missing folder throws.
    QVERIFY(QDir().mkpath(QFileInfo(expected).absolutePath()));

    // With no name given, both the save and the load use the default file.
    TCustomManager::SaveToSingleFile(Content({{"default", "file"}}));

    QVERIFY(QFile::exists(expected));
    QCOMPARE(Pairs(TCustomManager::LoadFromSingleFile()), TPairs({{"default", "file"}}));
}

void TestCustomManager::getCustom_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("key");
    // Valid indexes run from 0 to Count minus 1. Index 2 (equal to Count) and -1 must return
    // false.
    QTest::newRow("first") << 0 << true << "k0";
    QTest::newRow("last") << 1 << true << "k1";
    QTest::newRow("Count") << 2 << false << "untouched";
    QTest::newRow("negative") << -1 << false << "untouched";
}

void TestCustomManager::getCustom()
{
    QFETCH(int, index);
    QFETCH(bool, found);
    QFETCH(QString, key);
    const TCustomContent content = Content({{"k0", "v0"}, {"k1", "v1"}});
    // The sentinel shows that a failed getCustom leaves its output unchanged.
    TCustomInfo custom{QStringLiteral("untouched"), QStringLiteral("untouched")};
    QCOMPARE(content.getCustom(index, custom), found);
    QCOMPARE(custom.key, key);
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestCustomManager)
#include "tst_custommanager.moc"
