/*
 * Qt Test suite for the app template resources. It checks RC4 against fixed vectors and key
 * lengths, then runs ValidateClasses, CopyResources and DecipherCodeFile on a small template built
 * in temporary folders through TFixtureResource. It also checks BookFolder's names and the root
 * paths of the shipped Tessaro templates. Last, it checks that each shipped template's descriptor
 * constants match its compiled manifest, read with ParseBinaryXml, and, when aapt and zip are on
 * the PATH, that values patched at those positions reach what aapt reports for a zipped package.
 */
#include "publish/appresource.h"
#include "publish/rc4.h"
#include "publish/templatekey.h"
#include "publish/tessaroresource.h"
#include "support/requiredtool.h"
#include "support_binaryxml.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/process.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <memory>

namespace {

// An open failure gives an empty array, so a missing file compares equal to an empty one.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Parent folders are created first, so fixtures can write nested paths in one call; the result is
// true only when every byte was written.
bool WriteAll(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// toHex gives lower-case digits, the form the fixture digests take; the "digest in capitals" row
// depends on this.
QString Md5(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

// The program's template key as bytes, used both to encipher the fixture code and to check the
// shipped code.
const QByteArray TemplateKey(TemplateCipherKey);

// The code file's plain text in the small fixture template.
const QByteArray FixtureCode =
    QByteArray("dex\n035\0", 8) + QByteArray("fixture code ").repeated(40);

// A descriptor for a template laid out below an arbitrary folder.
class TFixtureResource : public TAppResource
{
public:
    // Registers code record 1 with the given digest and file name; an empty codeFile gives a
    // record without a file.
    TFixtureResource(const QString &root, const QString &folder, const QString &digest,
                     const QString &codeFile = QStringLiteral("code.bin"))
        : TAppResource(folder)
    {
        // Points the descriptor at root, so the template is looked up at root/folder.
        SetResourceRoot(root);
        fClasses.append({1, digest, codeFile});
    }
};

// A small template with every required entry and a nested folder.
QString MakeFixtureTemplate(const QString &root, const QString &folder)
{
    // t ends with a separator, so the entries below are appended directly.
    const QString t = root + QLatin1Char('/') + folder + QLatin1Char('/');
    // Contents are placeholders; the tests only check that the files exist and that copies match
    // byte for byte.
    WriteAll(t + "res/drawable/icon.png", "icon");
    WriteAll(t + "res/drawable/load.png", "load");
    WriteAll(t + "res/drawable/thumbnail.png", "thumb");
    WriteAll(t + "res/raw/reader.html", "<html></html>");
    WriteAll(t + "res/layout/main.xml", "layout");
    WriteAll(t + "assets/pdfjs/pdf.min.js", "pdf");
    // The cmaps folder sits one level deeper, so a copy that is not recursive shows up.
    WriteAll(t + "assets/pdfjs/cmaps/a.bcmap", "cmap");
    // The only native library; copyResources deletes lib in one row to show it is optional.
    WriteAll(t + "lib/x86_64/libnative.so", "so");
    WriteAll(t + "resources.arsc", "arsc");
    WriteAll(t + "AndroidManifest.xml", "manifest");
    // Only the code file is enciphered; the other files are stored as plain text.
    WriteAll(t + "code.bin", RC4(TemplateKey, FixtureCode));
    // The digest is of the enciphered bytes, the same bytes as code.bin on disk, not of the plain
    // code.
    return Md5(RC4(TemplateKey, FixtureCode));
}

std::unique_ptr<TAppResource> ShippedTemplate(const QString &name)
{
    // Any name other than "Tessaro" gives the AdMob template.
    if (name == QLatin1String("Tessaro"))
        return std::make_unique<TTessaroResource>();
    return std::make_unique<TTessaroAdMobResource>();
}

// Entries every copied template must hold, relative to the staging folder.
const QStringList ShippedEntries = {
    "res/drawable/load.png",
    "res/drawable/icon.png",
    "res/drawable/thumbnail.png",
    "res/raw/reader.html",
    "res/raw/flip.wav",
    "res/layout/main.xml",
    "assets/pdfjs/pdf.min.js",
    "assets/pdfjs/pdf.worker.min.js",
    "resources.arsc",
    "AndroidManifest.xml",
    "classes.dex",
};

} // namespace

class TestAppResource : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run; HOME points into it, and it is removed when the test object is
    // destroyed.
    QTemporaryDir fTemp;

private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths locations to test-only folders, so the run leaves the
        // user's real settings untouched.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(fTemp.isValid());
        // Anything the code resolves below the home folder lands inside fTemp.
        qputenv("HOME", fTemp.filePath("home").toLocal8Bit());
    }

    void rc4KnownVectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("cipher");
        QTest::newRow("Key") << QByteArray("Key") << QByteArray("Plaintext")
                             << QByteArray::fromHex("bbf316e8d940af0ad3");
        QTest::newRow("Wiki") << QByteArray("Wiki") << QByteArray("pedia")
                              << QByteArray::fromHex("1021bf0420");
        QTest::newRow("Secret") << QByteArray("Secret") << QByteArray("Attack at dawn")
                                << QByteArray::fromHex("45a01f645fc35b383552544b9bf5");
        // Empty input must give empty output with a valid key.
        QTest::newRow("empty data") << QByteArray("Key") << QByteArray() << QByteArray();
    }

    void rc4KnownVectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, cipher);
        QCOMPARE(RC4(key, plain), cipher);
        // RC4 is its own inverse, so enciphering the cipher text with the same key must give back
        // the plain text.
        QCOMPARE(RC4(key, cipher), plain);
    }

    void rc4KeyLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        // Lengths 1 to 256 are accepted; 0 and 257 are the first values outside that range on
        // either side.
        QTest::newRow("empty") << 0 << false;
        QTest::newRow("one byte") << 1 << true;
        // 11 is the length programKeyIsElevenAsciiBytes requires of the program key.
        QTest::newRow("program key") << 11 << true;
        QTest::newRow("256 bytes") << 256 << true;
        QTest::newRow("257 bytes") << 257 << false;
    }

    void rc4KeyLength()
    {
        QFETCH(int, length);
        QFETCH(bool, accepted);
        const QByteArray key(length, 'k');
        // 22 bytes repeated 30 times gives 660 bytes, far more than any key tested, so the
        // keystream runs well past the key.
        const QByteArray data = QByteArray("some bytes to encipher").repeated(30);
        if (accepted) {
            const QByteArray cipher = RC4(key, data);
            QCOMPARE(cipher.size(), data.size());
            // Fails if RC4 hands back its input unchanged.
            QVERIFY(cipher != data);
            QCOMPARE(RC4(key, cipher), data);
            return;
        }
        // A rejected length must throw TError with exactly this message, not return data.
        try {
            RC4(key, data);
            QFAIL("a key of that length was accepted");
        } catch (const TError &e) {
            QCOMPARE(e.message(), QStringLiteral("RC4: Invalid key length"));
        }
    }

    void programKeyIsElevenAsciiBytes()
    {
        QCOMPARE(TemplateKey.size(), 11);
        // Each byte must lie between 0x21 and 0x7e, so it is printable and not a space; a byte
        // with the top bit set is negative as char and fails too.
        for (char c : TemplateKey)
            QVERIFY(c > 0x20 && c < 0x7f);
    }

    void validateClasses_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("valid");
        // Columns: the damage done, the record index asked for, and the expected result. Index 2
        // fails because the fixture registers only record 1.
        QTest::newRow("intact") << "" << 1 << true;
        QTest::newRow("unknown index") << "" << 2 << false;
        QTest::newRow("one byte changed") << "flip" << 1 << false;
        QTest::newRow("one byte added") << "append" << 1 << false;
        QTest::newRow("truncated") << "truncate" << 1 << false;
        QTest::newRow("code file missing") << "remove" << 1 << false;
        // The computed digest is lower-case, so a capitalised digest must not match.
        QTest::newRow("digest in capitals") << "upper" << 1 << false;
        // The record keeps its digest but names no file.
        QTest::newRow("record without file") << "nofile" << 1 << false;
    }

    void validateClasses()
    {
        QFETCH(QString, damage);
        QFETCH(int, index);
        QFETCH(bool, valid);
        QTemporaryDir root;
        QString digest = MakeFixtureTemplate(root.path(), "Fixture");
        const QString code = root.filePath("Fixture/code.bin");
        QByteArray bytes = ReadAll(code);
        // Toggles the lowest bit of the middle byte, so the size stays the same and only the
        // content differs; a 528-byte file changes byte 264.
        if (damage == "flip")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        else if (damage == "append")
            bytes.append('\0');
        else if (damage == "truncate")
            bytes.chop(1);
        else if (damage == "upper")
            digest = digest.toUpper();
        // Every damage except "remove" rewrites the file; for "", "upper" and "nofile" the bytes
        // are unchanged.
        if (damage == "remove")
            QVERIFY(QFile::remove(code));
        else
            QVERIFY(WriteAll(code, bytes));
        TFixtureResource resource(root.path(), "Fixture", digest,
                                  damage == "nofile" ? QString() : QStringLiteral("code.bin"));
        QCOMPARE(resource.ValidateClasses(index), valid);
    }

    void copyResources_data()
    {
        QTest::addColumn<bool>("withDescriptor");
        QTest::addColumn<bool>("withLib");
        QTest::newRow("without assembly descriptor") << false << true;
        QTest::newRow("with assembly descriptor") << true << true;
        QTest::newRow("without native libraries") << false << false;
    }

    void copyResources()
    {
        QFETCH(bool, withDescriptor);
        QFETCH(bool, withLib);
        QTemporaryDir root;
        const QString digest = MakeFixtureTemplate(root.path(), "Fixture");
        if (withDescriptor)
            QVERIFY(WriteAll(root.filePath("Fixture/assembly-descriptor.xml"), "<assembly/>"));
        // Without lib the copy must still succeed.
        if (!withLib)
            QVERIFY(QDir(root.filePath("Fixture/lib")).removeRecursively());
        TFixtureResource resource(root.path(), "Fixture", digest);
        // The digest check must pass before copying.
        QVERIFY(resource.ValidateClasses(1));

        // The staging folder does not exist yet: copying creates it.
        const QString dest = root.filePath("staging/Fixture12345678") + QDir::separator();
        // dest ends with a separator, and CopyResources must create the missing folders.
        QVERIFY(resource.CopyResources(dest, 1));

        // Each listed entry must be copied byte for byte from the template.
        for (const char *entry :
             {"res/drawable/icon.png", "res/drawable/load.png", "res/drawable/thumbnail.png",
              "res/raw/reader.html", "res/layout/main.xml", "assets/pdfjs/pdf.min.js",
              "assets/pdfjs/cmaps/a.bcmap", "resources.arsc", "AndroidManifest.xml"}) {
            QCOMPARE(ReadAll(dest + entry), ReadAll(root.filePath("Fixture/") + entry));
        }
        QCOMPARE(QFile::exists(dest + "lib/x86_64/libnative.so"), withLib);
        // The code reaches the staging folder deciphered and renamed to classes.dex.
        QCOMPARE(ReadAll(dest + "classes.dex"), FixtureCode);
        // The enciphered file itself never reaches the package.
        QVERIFY(!QFile::exists(dest + "code.bin"));
        // The assembly descriptor is copied only when the template has one.
        QCOMPARE(QFile::exists(dest + "assembly-descriptor.xml"), withDescriptor);

        // A second copy into the same folder replaces what is there.
        QVERIFY(WriteAll(dest + "classes.dex", "stale"));
        // The stale file written just above must be overwritten, not kept.
        QVERIFY(resource.CopyResources(dest, 1));
        QCOMPARE(ReadAll(dest + "classes.dex"), FixtureCode);
    }

    // Each row names the entry removed from the fixture, entries that must already have been
    // copied and entries that must be absent. Together the rows fix the copy order: res/drawable,
    // res/raw, res/layout, assets/pdfjs with lib after it, then resources.arsc, the code file and
    // AndroidManifest.xml.
    void copyResourcesStopsAtMissingEntry_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QStringList>("copiedBefore");
        QTest::addColumn<QStringList>("notCopied");
        QTest::newRow("res/drawable")
            << "res/drawable" << QStringList{} << QStringList{"res/raw", "resources.arsc"};
        QTest::newRow("res/raw") << "res/raw" << QStringList{"res/drawable/icon.png"}
                                 << QStringList{"res/layout", "assets", "classes.dex"};
        QTest::newRow("res/layout") << "res/layout" << QStringList{"res/raw/reader.html"}
                                    << QStringList{"assets", "resources.arsc"};
        QTest::newRow("assets/pdfjs") << "assets/pdfjs" << QStringList{"res/layout/main.xml"}
                                      << QStringList{"lib", "resources.arsc", "classes.dex"};
        QTest::newRow("resources.arsc")
            << "resources.arsc" << QStringList{"assets/pdfjs/pdf.min.js"}
            << QStringList{"classes.dex", "AndroidManifest.xml"};
        // With code.bin gone, classes.dex is absent but resources.arsc is present, so deciphering
        // happens at its place in the order, after resources.arsc.
        QTest::newRow("code file") << "code.bin" << QStringList{"resources.arsc"}
                                   << QStringList{"classes.dex", "AndroidManifest.xml"};
        // The manifest comes last, so everything before it is already copied when it is found
        // missing.
        QTest::newRow("AndroidManifest.xml")
            << "AndroidManifest.xml" << QStringList{"resources.arsc", "classes.dex"}
            << QStringList{"AndroidManifest.xml"};
    }

    void copyResourcesStopsAtMissingEntry()
    {
        QFETCH(QString, missing);
        QFETCH(QStringList, copiedBefore);
        QFETCH(QStringList, notCopied);
        QTemporaryDir root;
        const QString digest = MakeFixtureTemplate(root.path(), "Fixture");
        const QString gone = root.filePath("Fixture/" + missing);
        // A folder is removed with everything in it and a file on its own; QVERIFY makes sure the
        // removal happened.
        if (QFileInfo(gone).isDir())
            QVERIFY(QDir(gone).removeRecursively());
        else
            QVERIFY(QFile::remove(gone));

        TFixtureResource resource(root.path(), "Fixture", digest);
        const QString dest = root.filePath("staging") + QDir::separator();
        // The copy must fail. Entries copied before the missing one stay in place, as the checks
        // below show.
        QVERIFY(!resource.CopyResources(dest, 1));
        for (const QString &entry : copiedBefore)
            QVERIFY2(QFileInfo::exists(dest + entry), qPrintable(entry));
        for (const QString &entry : notCopied)
            QVERIFY2(!QFileInfo::exists(dest + entry), qPrintable(entry));
    }

    void copyResourcesWithUnknownIndexFails()
    {
        QTemporaryDir root;
        const QString digest = MakeFixtureTemplate(root.path(), "Fixture");
        TFixtureResource resource(root.path(), "Fixture", digest);
        const QString dest = root.filePath("staging") + QDir::separator();
        // Asking for an unregistered record fails before any code is written.
        QVERIFY(!resource.CopyResources(dest, 7));
        QVERIFY(!QFile::exists(dest + "classes.dex"));
    }

    void decipherFailures()
    {
        QTemporaryDir root;
        QVERIFY(WriteAll(root.filePath("code.bin"), RC4(TemplateKey, FixtureCode)));
        // A missing source gives false and leaves no output file.
        QVERIFY(!DecipherCodeFile(root.filePath("missing.bin"), root.filePath("a.dex")));
        QVERIFY(!QFile::exists(root.filePath("a.dex")));
        // DecipherCodeFile does not create the destination's folders, so a path inside a missing
        // folder fails.
        QVERIFY(
            !DecipherCodeFile(root.filePath("code.bin"), root.filePath("no/such/folder/a.dex")));
        QVERIFY(DecipherCodeFile(root.filePath("code.bin"), root.filePath("a.dex")));
        QCOMPARE(ReadAll(root.filePath("a.dex")), FixtureCode);
    }

    void bookFolder()
    {
        TTessaroResource resource;
        QSet<QString> names;
        QSet<QChar> digits;
        // "Tessaro" followed by ten digits, each from 1 to 8.
        const QRegularExpression pattern(QStringLiteral("^Tessaro[1-8]{10}$"));
        for (int i = 0; i < 200; ++i) {
            const QString name = resource.BookFolder();
            QVERIFY2(pattern.match(name).hasMatch(), qPrintable(name));
            names.insert(name);
            // mid(7) skips the 7-letter prefix and keeps the ten digits.
            for (QChar c : name.mid(7))
                digits.insert(c);
        }
        // All 200 calls must give different names.
        QCOMPARE(names.size(), 200);
        // Both ends of the range turn up; 0 and 9 never do (checked by the pattern).
        QVERIFY(digits.contains(QLatin1Char('1')));
        QVERIFY(digits.contains(QLatin1Char('8')));
    }

    void rootPath_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Tessaro";
        QTest::newRow("advertising") << "TessaroAdMob";
    }

    void rootPath()
    {
        QFETCH(QString, name);
        const auto resource = ShippedTemplate(name);
        // Each shipped template lives in its own folder, named after it, below the program's
        // Resources folder.
        QCOMPARE(resource->getRootPath(),
                 GetProgramFolder() + "Resources" + QDir::separator() + name + QDir::separator());
    }

    // Runs once for each shipped template, using the rows of rootPath.
    void shippedTemplate_data() { rootPath_data(); }

    // The descriptor's constants describe the files the build put below
    // Resources/: the code file's digest and the manifest's string indices
    // and version code position.
    void shippedTemplate()
    {
        QFETCH(QString, name);
        const auto resource = ShippedTemplate(name);
        const QString root = resource->getRootPath();
        // These checks need the built templates on disk.
        QVERIFY2(QFileInfo(root).isDir(),
                 qPrintable(root + " is missing: build vellumet-templates"));

        // On a mismatch the message names the digest of the file just built.
        QCOMPARE(Md5(ReadAll(root + resource->FindClasses(1).INFO_FILE)),
                 resource->FindClasses(1).INFO_MD5);
        // Only record 1 exists; indices 0 and 2 must be rejected.
        QVERIFY(resource->ValidateClasses(1));
        QVERIFY(!resource->ValidateClasses(0));
        QVERIFY(!resource->ValidateClasses(2));

        // The template holds its code only enciphered, and nothing else the
        // build would copy past.
        QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                      QDir::Name),
                 QStringList({"AndroidManifest.xml", "assets", "bundle", "reader.bin", "res",
                              "resources.arsc"}));
        // The res folder must hold exactly these three folders.
        QCOMPARE(QDir(root + "res").entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({"drawable", "layout", "raw"}));

        const TBinaryXml xml = ParseBinaryXml(ReadAll(root + "AndroidManifest.xml"));
        QVERIFY(!xml.elements.isEmpty());
        // The first start element is the root, which must be manifest.
        const TBinaryXmlElement &manifest = xml.elements.first();
        QCOMPARE(manifest.name, QStringLiteral("manifest"));

        // package has no resource id, so it is matched by name with an id of 0.
        const TBinaryXmlAttribute *package = manifest.attribute(0, "package");
        QVERIFY(package);
        // rawValue is the pool index of the attribute's text, which the descriptor's index must
        // equal.
        QCOMPARE(package->rawValue, resource->PackageIndex());

        const TBinaryXmlAttribute *versionName = manifest.attribute(AttrVersionName);
        QVERIFY(versionName);
        QCOMPARE(versionName->rawValue, resource->VersionNameIndex());

        const TBinaryXmlAttribute *versionCode = manifest.attribute(AttrVersionCode);
        QVERIFY(versionCode);
        // Type 0x10 keeps the number itself in the data field, so writing 4 bytes at dataOffset
        // changes the version code.
        QCOMPARE(versionCode->type, quint8(0x10));
        QCOMPARE(versionCode->dataOffset, qint64(resource->VersionCodePosition()));

        const TBinaryXmlAttribute *appLabel = nullptr;
        const TBinaryXmlAttribute *launcherLabel = nullptr;
        // Each later match overwrites an earlier one, so the last application element and the last
        // activity element decide.
        for (const TBinaryXmlElement &e : xml.elements) {
            if (e.name == QLatin1String("application"))
                appLabel = e.attribute(AttrLabel);
            if (e.name == QLatin1String("activity"))
                launcherLabel = e.attribute(AttrLabel);
        }
        QVERIFY(appLabel && launcherLabel);
        QCOMPARE(appLabel->rawValue, resource->AppIndex());
        QCOMPARE(launcherLabel->rawValue, resource->ShowIndex());

        // Each rewritten string is used by its own attribute only, so
        // replacing it changes nothing else.
        const QList<int> indices = {resource->PackageIndex(), resource->VersionNameIndex(),
                                    resource->AppIndex(), resource->ShowIndex()};
        // The four indices must all differ.
        QCOMPARE(QSet<int>(indices.begin(), indices.end()).size(), 4);
        for (int index : indices) {
            int uses = 0;
            for (const TBinaryXmlElement &e : xml.elements) {
                for (const TBinaryXmlAttribute &a : e.attributes)
                    uses += (a.rawValue == index) + (a.type == 0x03 && a.data == quint32(index));
            }
            // A string-valued attribute names its index twice, once as raw text and once as typed
            // data, so a count of 2 means only one attribute uses it.
            QCOMPARE(uses, 2);
        }

        QTemporaryDir staging;
        const QString dest = staging.path() + QDir::separator();
        // The shipped template must copy into an existing empty folder.
        QVERIFY(resource->CopyResources(dest, 1));
        for (const QString &entry : ShippedEntries)
            QVERIFY2(QFileInfo::exists(dest + entry), qPrintable(entry));
        QVERIFY(!QFileInfo::exists(dest + "assembly-descriptor.xml"));
        const QByteArray dex = ReadAll(dest + "classes.dex");
        // The copied code must start with the 8-byte dex header, NUL included.
        QVERIFY(dex.startsWith(QByteArray("dex\n035\0", 8)));
        // Enciphering the deciphered code gives back the shipped file.
        QCOMPARE(RC4(TemplateKey, dex), ReadAll(root + resource->FindClasses(1).INFO_FILE));
    }

    void manifestPositionsReachTheResourceTool_data() { rootPath_data(); }

    // Writing the version code and same-length strings at the descriptor's
    // positions must show up in what the resource tool reads from the package.
    void manifestPositionsReachTheResourceTool()
    {
        QFETCH(QString, name);
        const auto resource = ShippedTemplate(name);
        // findExecutable searches the PATH.
        const QString aapt = QStandardPaths::findExecutable("aapt");
        const QString zip = QStandardPaths::findExecutable("zip");
        if (aapt.isEmpty() || zip.isEmpty())
            SKIP_OR_FAIL_IN_CI("aapt and zip are needed");

        QTemporaryDir staging;
        const QString dest = staging.path() + QDir::separator();
        QVERIFY(resource->CopyResources(dest, 1));
        // The manifest is patched in the staging copy; the template is not touched.
        QByteArray manifest = ReadAll(dest + "AndroidManifest.xml");
        const TBinaryXml xml = ParseBinaryXml(manifest);

        // Writes 1000 little-endian into the version code's 4-byte data field.
        qToLittleEndian<quint32>(1000, manifest.data() + resource->VersionCodePosition());
        const QList<QPair<int, QString>> markers = {
            {resource->PackageIndex(), "org.example.magazine"},
            {resource->VersionNameIndex(), "7.5-beta"},
            {resource->AppIndex(), "Harbour News"},
            {resource->ShowIndex(), "Harbour"},
        };
        QMap<int, QString> expected;
        for (const auto &marker : markers) {
            // xml.strings is indexed by pool index, so each descriptor index selects the
            // placeholder string it replaces.
            const TBinaryXmlString &s = xml.strings[marker.first];
            // The new text must fit in the placeholder; shorter text is padded below.
            QVERIFY(marker.second.size() <= s.encodedLength);
            // Same length as the placeholder, so no offsets move.
            const QString text = marker.second.leftJustified(s.encodedLength, QLatin1Char('x'));
            // Writing "Harbour" into a 12-unit placeholder gives "Harbourxxxxx", the label aapt
            // must then report.
            expected[marker.first] = text;
            for (int k = 0; k < text.size(); ++k) {
                // UTF-8 strings take one byte per character, which only holds for ASCII text like
                // these markers; UTF-16 strings take two little-endian bytes per unit.
                if (xml.utf8)
                    manifest[s.charsOffset + k] = text[k].toLatin1();
                else
                    qToLittleEndian<quint16>(text[k].unicode(),
                                             manifest.data() + s.charsOffset + 2 * k);
            }
        }
        QVERIFY(WriteAll(dest + "AndroidManifest.xml", manifest));

        int code = -1;
        // Only the manifest, resources.arsc and res are zipped, which is enough for aapt to report
        // badging; the exit code must be 0.
        RunAndCapture(zip, {"-q", "-r", "app.apk", "AndroidManifest.xml", "resources.arsc", "res"},
                      dest, code);
        QCOMPARE(code, 0);
        const QString badging =
            RunAndCapture(aapt, {"dump", "badging", dest + "app.apk"}, dest, code);
        QCOMPARE(code, 0);
        // aapt must report the patched package name and version name, together with the patched
        // version code of 1000.
        QVERIFY2(badging.contains(
                     QStringLiteral("package: name='%1' versionCode='1000' versionName='%2'")
                         .arg(expected[resource->PackageIndex()],
                              expected[resource->VersionNameIndex()])),
                 qPrintable(badging));
        QVERIFY2(badging.contains(
                     QStringLiteral("application-label:'%1'").arg(expected[resource->AppIndex()])),
                 qPrintable(badging));
        // The launcher activity's class name comes from the template and must be unchanged; only
        // its label is patched.
        QVERIFY2(badging.contains(QStringLiteral("launchable-activity: "
                                                 "name='com.korvane.vellumet.reader.MainActivity'  "
                                                 "label='%1'")
                                      .arg(expected[resource->ShowIndex()])),
                 qPrintable(badging));
        // The SDK versions and permission are not patched, so they must come through from the
        // template as they are.
        QVERIFY(badging.contains("sdkVersion:'21'"));
        QVERIFY(badging.contains("targetSdkVersion:'36'"));
        QVERIFY(badging.contains("uses-permission: name='android.permission.INTERNET'"));
    }
};

// Builds a main function that needs no GUI application and runs every private slot of
// TestAppResource.
QTEST_GUILESS_MAIN(TestAppResource)
#include "tst_appresource.moc"
