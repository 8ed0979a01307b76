/*
 * Builds small zip packages on disk with libzip and checks that StoreCheckProblems reports exactly
 * the one store rule each case breaks, or nothing for a conforming package. Fixtures start from
 * GoodEntries, whose manifest is the shipped template's compiled manifest patched to target API 36
 * in initTestCase, so initTestCase must run before any case reads fManifest. Each data row names a
 * change applied to that list by position, the result is written by WriteZip to a per-case path
 * from FixturePath, and the problems are compared by count and message start. Bundles use the
 * protobuf manifest from TemplateBundleManifest under a base/ module, and unreadable files must
 * give a single problem.
 */
#include "publish/proto/resources_xml.pb.h"
#include "publish/storecheck.h"
#include "publish/tessaroresource.h"
#include "support/requiredtool.h"
#include "support_binaryxml.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zip.h>

namespace {

// Resource id matched against attribute ids in both the binary XML manifest and the protobuf
// bundle manifest to find the target API level.
const quint32 AttrTargetSdk = 0x01010270;

// One archive member: name is its path inside the zip, and deflated picks ZIP_CM_DEFLATE over
// ZIP_CM_STORE. Names ending in / with empty data serve as folder entries.
struct TFixtureEntry
{
    QString name;
    QByteArray data;
    bool deflated = false;
};

// Entries are written in order with no extra fields, so a stored entry's
// data starts right after its 30-byte header and name.
bool WriteZip(const QString &path, const QList<TFixtureEntry> &entries)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const TFixtureEntry &entry : entries) {
        // With freep 0 the buffer stays owned by entry.data, which libzip reads when zip_close
        // writes the archive; the caller's list outlives that call, so the bytes are still there.
        zip_source_t *source =
            zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index = zip_file_add(zip, entry.name.toUtf8().constData(), source, 0);
        // Compression is chosen per entry after it is added; on any failure zip_discard closes the
        // archive without writing it.
        if (index < 0 ||
            zip_set_file_compression(zip, zip_uint64_t(index),
                                     entry.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0) {
            zip_discard(zip);
            return false;
        }
    }
    // Nothing reaches disk until zip_close, so its result is the only sign that the archive was
    // written.
    return zip_close(zip) == 0;
}

// The shipped template's compiled manifest with its target API level set.
QByteArray TemplateManifest(int targetSdk)
{
    QFile file(TTessaroResource().getRootPath() + QStringLiteral("AndroidManifest.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray data = file.readAll();
    const TBinaryXml xml = ParseBinaryXml(data);
    // Patches the first element carrying the target attribute in place: four little-endian bytes
    // at the attribute's data offset are overwritten, so the file length and every other offset in
    // the binary XML stay as they were. A missing template or one with no such attribute gives an
    // empty array, which initTestCase treats as a failure.
    for (const TBinaryXmlElement &element : xml.elements) {
        if (const TBinaryXmlAttribute *target = element.attribute(AttrTargetSdk)) {
            qToLittleEndian<quint32>(quint32(targetSdk), data.data() + target->dataOffset);
            return data;
        }
    }
    return QByteArray();
}

// The shipped template's bundle manifest with its target API level set.
QByteArray TemplateBundleManifest(int targetSdk)
{
    QFile file(TTessaroResource().getRootPath() + QStringLiteral("bundle/AndroidManifest.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray data = file.readAll();
    aapt::pb::XmlNode root;
    if (!root.ParseFromArray(data.constData(), int(data.size())))
        return QByteArray();
    // Only direct children of the root element named uses-sdk are searched; a target set anywhere
    // else is not found and the result is empty.
    for (aapt::pb::XmlNode &child : *root.mutable_element()->mutable_child()) {
        if (!child.has_element() || child.element().name() != "uses-sdk")
            continue;
        for (aapt::pb::XmlAttribute &attribute : *child.mutable_element()->mutable_attribute()) {
            if (attribute.resource_id() == AttrTargetSdk) {
                // Both the text value and the compiled integer are set, so the attribute reads the
                // same in either form; 30 becomes the string "30" and int_decimal_value 30.
                attribute.set_value(std::to_string(targetSdk));
                attribute.mutable_compiled_item()->mutable_prim()->set_int_decimal_value(targetSdk);
                const std::string bytes = root.SerializeAsString();
                return QByteArray(bytes.data(), qsizetype(bytes.size()));
            }
        }
    }
    return QByteArray();
}

} // namespace

class TestStoreCheck : public QObject
{
    Q_OBJECT

private:
    // Holds every fixture package of the run; QTemporaryDir removes it with the test object.
    QTemporaryDir fTemp;
    // Template manifest targeting API 36, filled once by initTestCase and shared by every
    // GoodEntries list.
    QByteArray fManifest;

    // One file per case; tags may hold "/".
    QString FixturePath(const char *extension) const
    {
        // For refusesWhatStoresRefuse with tag "pdf.js in lib/" this gives
        // refusesWhatStoresRefuse-pdf.js in lib_.apk inside fTemp, so rows never overwrite each
        // other's packages.
        return fTemp.filePath(QString::fromLatin1(QTest::currentTestFunction()) + '-' +
                              QString::fromLatin1(QTest::currentDataTag()).replace('/', '_') +
                              QLatin1String(extension));
    }

    // A package the stores take: a name of one byte before the resource
    // table puts the table's data on a 4-byte boundary (30 + 1 + 1 + 30 + 14).
    QList<TFixtureEntry> GoodEntries() const
    {
        // Order matters: refusesWhatStoresRefuse edits entry 0 to shift alignment, entry 1 for the
        // resource table and entry 2 for the manifest. The list also fixes what must pass: empty
        // folder entries under lib/, one .so in an ABI folder, and a name with .. inside an
        // element rather than as a whole element.
        return {{QStringLiteral("a"), QByteArray("x")},
                {QStringLiteral("resources.arsc"), QByteArray(64, 'r')},
                {QStringLiteral("AndroidManifest.xml"), fManifest, true},
                {QStringLiteral("lib/"), QByteArray()},
                {QStringLiteral("lib/arm64-v8a/"), QByteArray()},
                {QStringLiteral("lib/arm64-v8a/libreader.so"), QByteArray(100, 's')},
                {QStringLiteral("assets/pdfjs/pdf.min.js"), QByteArray(100, 'j'), true},
                {QStringLiteral("assets/a..b.jpg"), QByteArray("j"), true}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(fTemp.isValid());
        // 36 is the level the expected messages name as the minimum, so the good package passes
        // the target check.
        fManifest = TemplateManifest(36);
        QVERIFY2(!fManifest.isEmpty(), "the shipped template's manifest names no target");
    }

    void shippedManifestTargetsTheStoresLevel()
    {
        QFile file(TTessaroResource().getRootPath() + QStringLiteral("AndroidManifest.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(BinaryManifestTargetSdk(file.readAll()), kStoreTargetSdk);
        // Bytes that parse as no manifest give -1 rather than a level.
        QCOMPARE(BinaryManifestTargetSdk(QByteArray("not a manifest")), -1);
    }

    void refusesWhatStoresRefuse_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("problem");
        // Each row pairs a change to GoodEntries with the start of the single problem expected;
        // empty strings mean no change and no problem.
        QTest::newRow("good") << ""
                              << "";
        QTest::newRow("deflated resources.arsc") << "deflate arsc"
                                                 << "resources.arsc is compressed";
        QTest::newRow("misaligned resources.arsc") << "misalign arsc"
                                                   << "resources.arsc is not 4-byte aligned";
        QTest::newRow("no resources.arsc") << "drop arsc"
                                           << "the package has no resources.arsc";
        QTest::newRow("pdf.js in lib/") << "lib/pdfjs/pdf.min.js"
                                        << "lib/pdfjs/pdf.min.js is in lib/ but no native library";
        QTest::newRow("folder for no processor") << "lib/pdfjs/"
                                                 << "lib/pdfjs/ is in lib/ but no native library";
        QTest::newRow("no .so in an abi folder")
            << "lib/x86/readme.txt"
            << "lib/x86/readme.txt is in lib/ but no native library";
        QTest::newRow("too deep in lib/") << "lib/x86/sub/libx.so"
                                          << "lib/x86/sub/libx.so is in lib/ but no native library";
        // A leading slash and a .. element give messages with the same start, so only the quoted
        // name tells the rows apart.
        QTest::newRow("leading slash") << "/assets/page.jpg"
                                       << "the entry name \"/assets/page.jpg\" starts with";
        QTest::newRow("dot-dot element") << "assets/../page.jpg"
                                         << "the entry name \"assets/../page.jpg\" starts with";
        QTest::newRow("dot-dot at the end") << "assets/.."
                                            << "the entry name \"assets/..\"";
        QTest::newRow("target 35") << "target 35"
                                   << "the app targets API 35, below 36";
        QTest::newRow("target 29") << "target 29"
                                   << "the app targets API 29, below 36";
    }

    void refusesWhatStoresRefuse()
    {
        QFETCH(QString, change);
        QFETCH(QString, problem);
        QList<TFixtureEntry> entries = GoodEntries();
        // "target 35" yields mid(7) = 35 for a fresh manifest; any other non-empty text becomes an
        // extra stored entry of that name holding "x". With "ab" in place of "a" the first entry
        // takes 30 + 2 + 1 bytes, so the table's data starts at 77 instead of 76 and leaves the
        // 4-byte boundary.
        if (change == QLatin1String("deflate arsc"))
            entries[1].deflated = true;
        else if (change == QLatin1String("misalign arsc"))
            entries[0].name = QStringLiteral("ab");
        else if (change == QLatin1String("drop arsc"))
            entries.removeAt(1);
        else if (change.startsWith(QLatin1String("target ")))
            entries[2].data = TemplateManifest(change.mid(7).toInt());
        else if (!change.isEmpty())
            entries.append({change, QByteArray("x")});
        const QString apk = FixturePath(".apk");
        QVERIFY(WriteZip(apk, entries));

        const QStringList problems = StoreCheckProblems(apk);
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        } else {
            // Exactly one problem is required, so a change that also trips another rule fails
            // here; only the message start is compared.
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().startsWith(problem), qPrintable(problems.first()));
        }
    }

    // The alignment the check computes is the one the SDK's aligner makes
    // and checks.
    void agreesWithZipalign()
    {
        const QString zipalign = QStandardPaths::findExecutable(QStringLiteral("zipalign"));
        if (zipalign.isEmpty())
            SKIP_OR_FAIL_IN_CI("zipalign is not installed");
        QList<TFixtureEntry> entries = GoodEntries();
        entries[0].name = QStringLiteral("ab");
        const QString misaligned = fTemp.filePath(QStringLiteral("misaligned.apk"));
        const QString aligned = fTemp.filePath(QStringLiteral("aligned.apk"));
        QVERIFY(WriteZip(misaligned, entries));
        // zipalign -c exits 1 on the shifted package, confirming the misalignment by the tool's
        // own measure; -f lets it overwrite the output and -p page-aligns the .so.
        QCOMPARE(QProcess::execute(zipalign, {"-c", "4", misaligned}), 1);
        QCOMPARE(QProcess::execute(zipalign, {"-f", "-p", "4", misaligned, aligned}), 0);
        QCOMPARE(QProcess::execute(zipalign, {"-c", "4", aligned}), 0);
        // The realigned copy must then pass the check with no problems at all.
        QCOMPARE(StoreCheckProblems(aligned), QStringList());
    }

    // A bundle is read through its base module; its resource table is the
    // store's to make.
    void bundles_data()
    {
        QTest::addColumn<int>("targetSdk");
        QTest::addColumn<QString>("extraEntry");
        QTest::addColumn<QString>("problem");
        // Expected messages name entries without the base/ prefix: base/lib/pdfjs/pdf.min.js is
        // reported as lib/pdfjs/pdf.min.js.
        QTest::newRow("good") << 36 << ""
                              << "";
        QTest::newRow("native library") << 36 << "base/lib/x86_64/libreader.so"
                                        << "";
        QTest::newRow("pdf.js in lib/") << 36 << "base/lib/pdfjs/pdf.min.js"
                                        << "lib/pdfjs/pdf.min.js is in lib/ but no native library";
        QTest::newRow("dot-dot element") << 36 << "base/assets/../x.jpg"
                                         << "the entry name \"assets/../x.jpg\" starts with";
        QTest::newRow("target 30") << 30 << ""
                                   << "the app targets API 30, below 36";
    }

    void bundles()
    {
        QFETCH(int, targetSdk);
        QFETCH(QString, extraEntry);
        QFETCH(QString, problem);
        const QByteArray manifest = TemplateBundleManifest(targetSdk);
        QVERIFY2(!manifest.isEmpty(), "the shipped template has no bundle manifest with a target");
        // base/resources.pb is deflated yet the good row expects no problem, unlike resources.arsc
        // in a package.
        QList<TFixtureEntry> entries = {
            {QStringLiteral("BundleConfig.pb"), QByteArray(), true},
            {QStringLiteral("base/manifest/AndroidManifest.xml"), manifest, true},
            {QStringLiteral("base/resources.pb"), QByteArray(10, 'r'), true},
            {QStringLiteral("base/assets/pdfjs/pdf.min.js"), QByteArray(10, 'j'), true}};
        if (!extraEntry.isEmpty())
            entries.append({extraEntry, QByteArray("x")});
        const QString aab = FixturePath(".aab");
        QVERIFY(WriteZip(aab, entries));
        const QStringList problems = StoreCheckProblems(aab);
        if (problem.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        } else {
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().startsWith(problem), qPrintable(problems.first()));
        }
    }

    void unreadablePackages_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a zip archive at all");
        // The end-of-central-directory signature followed by 10 zero bytes is 14 bytes, shorter
        // than the 22-byte record, so no archive can be read from it.
        QTest::newRow("cut end record") << QByteArray("PK\x05\x06", 4) + QByteArray(10, '\0');
    }

    void unreadablePackages()
    {
        QFETCH(QByteArray, content);
        const QString path = fTemp.filePath(QStringLiteral("broken.apk"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        const QStringList problems = StoreCheckProblems(path);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().contains(QLatin1String("no zip archive")));
        // A path that does not exist must also give exactly one problem rather than an empty list.
        QCOMPARE(StoreCheckProblems(fTemp.filePath(QStringLiteral("missing.apk"))).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStoreCheck)
#include "tst_storecheck.moc"
