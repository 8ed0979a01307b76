/*
 * Tests the App Bundle writer against the shipped template. BundleManifest rewrites the template's
 * protobuf-encoded manifest with an identity, BundleConfig produces the bundletool configuration,
 * and WriteBundle combines template files and a staging folder into a zip archive. The tests
 * decode results with the aapt and bundle protobuf types, and they read archives back through
 * libzip into a map from entry name to bytes. initTestCase must run first, because every test uses
 * the template root and manifest that it caches in the fields. Failures are expected as TError
 * exceptions, and a failed bundle must leave no archive behind.
 */
#include "publish/bundle.h"
#include "publish/manifest.h"
#include "publish/proto/bundle_config.pb.h"
#include "publish/proto/resources_xml.pb.h"
#include "publish/tessaroresource.h"
#include "toolchain/apperror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

namespace {

// The namespace URI under which the manifest's android: attributes are stored. The package
// attribute is looked up with an empty namespace instead.
const char kAndroid[] = "http://schemas.android.com/apk/res/android";

// Returns an empty array when the file cannot be opened, so callers cannot tell a missing file
// from an empty one.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &data)
{
    // Creates the parent folders first, so a test can write nested staging paths such as
    // res/layout/main.xml in a single call.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Succeeds only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// Reads every entry of a zip into a map from entry name to bytes. The map is empty if the archive
// cannot be opened. Because QMap keeps its keys sorted, callers can compare the keys against an
// alphabetical list.
QMap<QString, QByteArray> ZipContents(const QString &path)
{
    QMap<QString, QByteArray> contents;
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return contents;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        // The buffer is sized from the entry's uncompressed size before reading, so zip_fread
        // fills it completely.
        QByteArray data(qsizetype(stat.size), '\0');
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        contents.insert(QString::fromUtf8(stat.name), data);
    }
    // zip_discard closes the archive without writing anything back, which is all a read-only
    // inspection needs.
    zip_discard(zip);
    return contents;
}

// Returns the first attribute that matches both the namespace URI and the local name, or nullptr.
const aapt::pb::XmlAttribute *Attribute(const aapt::pb::XmlElement &element, const char *ns,
                                        const char *name)
{
    for (const aapt::pb::XmlAttribute &attribute : element.attribute())
        if (attribute.namespace_uri() == ns && attribute.name() == name)
            return &attribute;
    return nullptr;
}

// Looks only at direct children and skips text nodes. Returns the first element with that name, or
// nullptr.
const aapt::pb::XmlElement *Child(const aapt::pb::XmlElement &element, const char *name)
{
    for (const aapt::pb::XmlNode &child : element.child())
        if (child.has_element() && child.element().name() == name)
            return &child.element();
    return nullptr;
}

// The values are chosen to stress the rewrite: a blank inside the prefix, a non-ASCII dash in the
// label, a blank in the version name, and a large version code whose text and integer forms are
// both checked.
TManifestIdentity Identity()
{
    TManifestIdentity identity;
    identity.packagePrefix = QStringLiteral("com.korvane magazine");
    identity.packageName = QStringLiteral("harbour");
    identity.applicationName = QStringLiteral("Hafen – Notizen");
    identity.versionName = QStringLiteral("2.0 beta");
    identity.versionCode = 2100000000;
    return identity;
}

} // namespace

class TestBundle : public QObject
{
    Q_OBJECT

private:
    // The template root path. Template files are joined to it directly, as in
    // "bundle/AndroidManifest.xml".
    QString fTemplate;
    QByteArray fManifest;

private slots:
    void initTestCase()
    {
        // The template manifest is loaded once here. Both the rewrite tests and the expected
        // archive entry are derived from it.
        fTemplate = TTessaroResource().getRootPath();
        fManifest = ReadAll(fTemplate + QStringLiteral("bundle/AndroidManifest.xml"));
        QVERIFY2(!fManifest.isEmpty(), "the shipped template has no bundle manifest");
    }

    void manifestGetsTheMagazinesIdentity()
    {
        // The expected package shows how the package value is built: the blank is dropped from
        // "com.korvane magazine" and the prefix is joined to "harbour" with a dot, giving
        // "com.korvanemagazine.harbour".
        const QByteArray bytes = BundleManifest(fManifest, Identity());
        aapt::pb::XmlNode root;
        QVERIFY(root.ParseFromArray(bytes.constData(), int(bytes.size())));
        const aapt::pb::XmlElement &manifest = root.element();
        QCOMPARE(QString::fromStdString(Attribute(manifest, "", "package")->value()),
                 QStringLiteral("com.korvanemagazine.harbour"));
        const aapt::pb::XmlAttribute *code = Attribute(manifest, kAndroid, "versionCode");
        QCOMPARE(code->value(), std::string("2100000000"));
        // The version code must be present twice: as its text and as a compiled decimal integer.
        QCOMPARE(code->compiled_item().prim().int_decimal_value(), 2100000000);
        QCOMPARE(QString::fromStdString(Attribute(manifest, kAndroid, "versionName")->value()),
                 QStringLiteral("2.0 beta"));
        const aapt::pb::XmlElement *application = Child(manifest, "application");
        QVERIFY(application);
        QCOMPARE(QString::fromStdString(Attribute(*application, kAndroid, "label")->value()),
                 QStringLiteral("Hafen – Notizen"));
        const aapt::pb::XmlElement *activity = Child(*application, "activity");
        QVERIFY(activity);
        QCOMPARE(QString::fromStdString(Attribute(*activity, kAndroid, "label")->value()),
                 QStringLiteral("Hafen – Notizen"));
        // What the build does not set stays as the template has it, values of
        // kinds this program does not model included.
        aapt::pb::XmlNode original;
        QVERIFY(original.ParseFromArray(fManifest.constData(), int(fManifest.size())));
        const aapt::pb::XmlElement *originalActivity =
            Child(*Child(original.element(), "application"), "activity");
        QVERIFY(originalActivity);
        const aapt::pb::XmlAttribute *exported = Attribute(*activity, kAndroid, "exported");
        QVERIFY(exported);
        // Comparing the serialized compiled items checks every protobuf field at once. The
        // non-empty check keeps the test from passing when both sides are empty.
        QVERIFY(!exported->compiled_item().SerializeAsString().empty());
        QCOMPARE(exported->compiled_item().SerializeAsString(),
                 Attribute(*originalActivity, kAndroid, "exported")
                     ->compiled_item()
                     .SerializeAsString());
        // The queries element of the template must survive the rewrite.
        QVERIFY(Child(manifest, "queries"));
        // No "template-" text may remain anywhere in the output bytes.
        QCOMPARE(bytes.contains("template-"), false);
    }

    void manifestRefusesWhatItCannotEdit_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        // The three rows fail at different depths: no bytes at all, bytes that are not protocol
        // buffers, and a valid manifest element that has no attributes to edit.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not protocol buffers") << QByteArray("<manifest/>");
        aapt::pb::XmlNode bare;
        bare.mutable_element()->set_name("manifest");
        QTest::newRow("no attributes") << QByteArray::fromStdString(bare.SerializeAsString());
    }

    void manifestRefusesWhatItCannotEdit()
    {
        QFETCH(QByteArray, manifest);
        // Each row must throw TError instead of returning a partial manifest.
        QVERIFY_THROWS_EXCEPTION(TError, BundleManifest(manifest, Identity()));
    }

    void configTurnsSplitsOff()
    {
        const QByteArray bytes = BundleConfig();
        android::bundle::BundleConfig config;
        QVERIFY(config.ParseFromArray(bytes.constData(), int(bytes.size())));
        QVERIFY(!config.bundletool().version().empty());
        // Exactly three split dimensions are expected, and the loop below requires every one of
        // them to be negated.
        QCOMPARE(config.optimizations().splits_config().split_dimension_size(), 3);
        for (const auto &split : config.optimizations().splits_config().split_dimension())
            QVERIFY(split.negate());
        // At least one glob must be listed as stored uncompressed.
        QVERIFY(config.compression().uncompressed_glob_size() > 0);
    }

    // Compiled XML comes in the bundle's form; pictures, raw files, assets
    // and the code come from the staging folder, the user's icons among them.
    void bundleLayout()
    {
        QTemporaryDir temp;
        const QString staging = temp.filePath(QStringLiteral("staging/"));
        QVERIFY(WriteAll(staging + "classes.dex", "dex"));
        QVERIFY(WriteAll(staging + "res/layout/main.xml", "binary xml of the APK"));
        QVERIFY(WriteAll(staging + "res/drawable/icon.png", "the user's icon"));
        QVERIFY(WriteAll(staging + "res/raw/reader.html", "<html>"));
        QVERIFY(WriteAll(staging + "assets/images.xml", "<images/>"));
        QVERIFY(WriteAll(staging + "assets/pdfjs/pdf.min.js", "pdf.js"));
        QVERIFY(WriteAll(staging + "lib/arm64-v8a/libx.so", "elf"));
        // The staging manifest and resource table have deliberately different content. The
        // expected entry list shows that neither is copied into the bundle.
        QVERIFY(WriteAll(staging + "AndroidManifest.xml", "the APK's manifest"));
        QVERIFY(WriteAll(staging + "resources.arsc", "the APK's table"));
        const QString aab = temp.filePath(QStringLiteral("magazine.aab"));
        WriteBundle(fTemplate, staging, aab, Identity());

        // The expected names show the mapping: classes.dex moves under base/dex, the manifest
        // under base/manifest, and assets, lib and res keep their paths below base.
        const QMap<QString, QByteArray> contents = ZipContents(aab);
        QCOMPARE(contents.keys(),
                 QStringList({"BundleConfig.pb", "base/assets/images.xml",
                              "base/assets/pdfjs/pdf.min.js", "base/dex/classes.dex",
                              "base/lib/arm64-v8a/libx.so", "base/manifest/AndroidManifest.xml",
                              "base/res/drawable/icon.png", "base/res/layout/main.xml",
                              "base/res/raw/reader.html", "base/resources.pb"}));
        // The compiled layout comes from the template's bundle folder, not from staging, even
        // though staging holds a file with the same name.
        QCOMPARE(contents.value("base/res/layout/main.xml"),
                 ReadAll(fTemplate + "bundle/res/layout/main.xml"));
        QCOMPARE(contents.value("base/res/drawable/icon.png"), QByteArray("the user's icon"));
        QCOMPARE(contents.value("base/resources.pb"), ReadAll(fTemplate + "bundle/resources.pb"));
        // The archived manifest equals exactly the output of BundleManifest for the same identity.
        QCOMPARE(contents.value("base/manifest/AndroidManifest.xml"),
                 BundleManifest(fManifest, Identity()));
    }

    void failedBundleLeavesNoArchive()
    {
        QTemporaryDir temp;
        const QString staging = temp.filePath(QStringLiteral("staging/"));
        // The staging folder holds only an asset, so the writer fails partway through.
        QVERIFY(WriteAll(staging + "assets/images.xml", "<images/>"));
        // No classes.dex: the archive cannot be completed.
        const QString aab = temp.filePath(QStringLiteral("magazine.aab"));
        QVERIFY_THROWS_EXCEPTION(TError, WriteBundle(fTemplate, staging, aab, Identity()));
        // The archive path must not exist after the failure, so no partly written file may be left
        // there.
        QVERIFY(!QFile::exists(aab));
        // A template without bundle files says which file it misses.
        try {
            // The temporary folder used as template root has no bundle files, so the error must
            // name the first file it misses.
            WriteBundle(temp.path(), staging, aab, Identity());
            QFAIL("no error");
        } catch (const TError &error) {
            QVERIFY2(error.message().contains("AndroidManifest.xml"), qPrintable(error.message()));
        }
        // The second failure must leave no archive either.
        QVERIFY(!QFile::exists(aab));
    }
};

QTEST_GUILESS_MAIN(TestBundle)
#include "tst_bundle.moc"
