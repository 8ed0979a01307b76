/*
 * Builds an unsigned App Bundle from an app template's protocol-buffer files and a filled staging
 * folder. WriteBundle reads the template's compiled manifest and resource table, and rewrites the
 * manifest's package name, labels and version through BundleManifest. It then writes BundleConfig,
 * manifest, resources, classes.dex and the staged res, assets and lib trees into one zip under
 * base/. Template problems throw the entry-220 error, and a failure while writing removes the
 * partial archive and throws entry 221.
 */
#include "publish/bundle.h"

#include "persist/messagetable.h"
#include "publish/manifest.h"
#include "publish/proto/bundle_config.pb.h"
#include "publish/proto/resources_xml.pb.h"
#include "publish/zipwriter.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

const char kBundleTemplateFolder[] = "bundle";

namespace {

const int kBundleTemplateEntry = 220;
const int kBundleWriteEntry = 221;

// Android attributes are matched by this namespace URI; package has none, so it is looked up with
// an empty one.
const char kAndroidNamespace[] = "http://schemas.android.com/apk/res/android";

// The bundle format's version whose rules the bundle follows.
const char kBundleFormatVersion[] = "1.15.6";

// Files matching these globs are stored without compression; ** spans any depth of subfolders
// below assets.
const char *const kUncompressedGlobs[] = {
    "assets/**/*.mp3", "assets/**/*.m4a",  "assets/**/*.aac", "assets/**/*.wav", "assets/**/*.ogg",
    "assets/**/*.oga", "assets/**/*.amr",  "assets/**/*.mid", "assets/**/*.mp4", "assets/**/*.m4v",
    "assets/**/*.3gp", "assets/**/*.webm", "assets/**/*.ogv", "res/raw/*.wav"};

TError TemplateError(const QString &what, const QString &reason)
{
    return TError(FormatMessageOr(kBundleTemplateEntry, {what, reason},
                                  QStringLiteral("The app template's bundle file %s cannot be "
                                                 "used: %s.||Please install Vellumet again.")));
}

aapt::pb::XmlAttribute *FindAttribute(aapt::pb::XmlElement &element, const char *namespaceUri,
                                      const char *name)
{
    // Returns a pointer into element so callers edit the attribute in place; the first match wins.
    for (aapt::pb::XmlAttribute &attribute : *element.mutable_attribute())
        if (attribute.namespace_uri() == namespaceUri && attribute.name() == name)
            return &attribute;
    return nullptr;
}

aapt::pb::XmlElement *FindChild(aapt::pb::XmlElement &element, const char *name)
{
    // Only direct children are searched, so activity is found only when it sits directly inside
    // application.
    for (aapt::pb::XmlNode &child : *element.mutable_child())
        if (child.has_element() && child.element().name() == name)
            return child.mutable_element();
    return nullptr;
}

// A text value; a compiled string beside it says the same.
void SetText(aapt::pb::XmlAttribute &attribute, const QString &text)
{
    // Sets the raw value and, when present, the compiled string, so the two never disagree; a
    // compiled item of another kind is left as it is.
    const std::string utf8 = text.toStdString();
    attribute.set_value(utf8);
    if (attribute.has_compiled_item() && attribute.compiled_item().has_str())
        attribute.mutable_compiled_item()->mutable_str()->set_value(utf8);
}

// Writes folder's files below entryPrefix; for a compiled XML file the
// override folder's file of the same relative path stands in.
bool AddTree(TZipWriter &zip, const QString &folder, const QString &entryPrefix,
             const QString &overrideFolder = QString())
{
    // A missing folder is no error, so lib/ and assets/ may be absent from staging.
    if (!QFileInfo(folder).isDir())
        return true;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    QStringList names;
    // Names are gathered and sorted so entries come out in the same order on every run, whatever
    // order the directory listing gives.
    while (it.hasNext())
        names << root.relativeFilePath(it.next());
    names.sort();
    for (const QString &name : names) {
        QString path = root.filePath(name);
        // Only .xml files are replaced, and only when the override folder has the same relative
        // path, such as layout/main.xml; pictures and raw files stay as staged.
        if (!overrideFolder.isEmpty() && name.endsWith(QLatin1String(".xml")) &&
            QFileInfo(QDir(overrideFolder).filePath(name)).isFile())
            path = QDir(overrideFolder).filePath(name);
        if (!zip.AddFile(entryPrefix + name, path, true))
            return false;
    }
    return true;
}

QByteArray ReadTemplateFile(const QString &path)
{
    QFile file(path);
    // An unreadable template file becomes the entry-220 error carrying Qt's error text.
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(path, file.errorString());
    return file.readAll();
}

} // namespace

QByteArray BundleConfig()
{
    android::bundle::BundleConfig config;
    config.mutable_bundletool()->set_version(kBundleFormatVersion);
    // Each dimension is added with negate set, which turns splitting along it off.
    for (const auto dimension :
         {android::bundle::SplitDimension::ABI, android::bundle::SplitDimension::SCREEN_DENSITY,
          android::bundle::SplitDimension::LANGUAGE}) {
        android::bundle::SplitDimension *split =
            config.mutable_optimizations()->mutable_splits_config()->add_split_dimension();
        split->set_value(dimension);
        split->set_negate(true);
    }
    for (const char *glob : kUncompressedGlobs)
        config.mutable_compression()->add_uncompressed_glob(glob);
    const std::string bytes = config.SerializeAsString();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

QByteArray BundleManifest(const QByteArray &templateManifest, const TManifestIdentity &identity)
{
    const QString what = QStringLiteral("AndroidManifest.xml");
    aapt::pb::XmlNode root;
    // The bytes must parse as an XmlNode whose root element is manifest; anything else counts as a
    // broken template.
    if (!root.ParseFromArray(templateManifest.constData(), int(templateManifest.size())) ||
        !root.has_element() || root.element().name() != "manifest")
        throw TemplateError(what, QStringLiteral("it is no compiled manifest"));
    aapt::pb::XmlElement &manifest = *root.mutable_element();
    aapt::pb::XmlElement *application = FindChild(manifest, "application");
    // Only the first application and its first activity are examined; a missing one leaves its
    // label null, which the check below turns into an error.
    aapt::pb::XmlElement *activity = application ? FindChild(*application, "activity") : nullptr;

    aapt::pb::XmlAttribute *package = FindAttribute(manifest, "", "package");
    aapt::pb::XmlAttribute *versionCode = FindAttribute(manifest, kAndroidNamespace, "versionCode");
    aapt::pb::XmlAttribute *versionName = FindAttribute(manifest, kAndroidNamespace, "versionName");
    aapt::pb::XmlAttribute *appLabel =
        application ? FindAttribute(*application, kAndroidNamespace, "label") : nullptr;
    aapt::pb::XmlAttribute *launcherLabel =
        activity ? FindAttribute(*activity, kAndroidNamespace, "label") : nullptr;
    // Every value that is replaced must already be present, since existing attributes are edited
    // and none are added.
    if (!package || !versionCode || !versionName || !appLabel || !launcherLabel)
        throw TemplateError(what, QStringLiteral("it lacks the package name, a label or the "
                                                 "version"));

    SetText(*package, ManifestPackageName(identity.packagePrefix, identity.packageName));
    SetText(*versionName, identity.versionName);
    SetText(*appLabel, identity.applicationName);
    SetText(*launcherLabel, identity.applicationName);
    // The version code has a text value and a compiled integer, and both are set: 12 becomes the
    // text "12" and the decimal integer 12.
    versionCode->set_value(QString::number(identity.versionCode).toStdString());
    versionCode->mutable_compiled_item()->mutable_prim()->set_int_decimal_value(
        identity.versionCode);

    const std::string bytes = root.SerializeAsString();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

void WriteBundle(const QString &templateFolder, const QString &stagingFolder,
                 const QString &archivePath)
{
    WriteBundle(templateFolder, stagingFolder, archivePath, CurrentManifestIdentity());
}

void WriteBundle(const QString &templateFolder, const QString &stagingFolder,
                 const QString &archivePath, const TManifestIdentity &identity)
{
    const QString bundle =
        IncludeBackslash(IncludeBackslash(templateFolder) + QLatin1String(kBundleTemplateFolder));
    const QString staging = IncludeBackslash(stagingFolder);
    const QByteArray manifest =
        BundleManifest(ReadTemplateFile(bundle + QStringLiteral("AndroidManifest.xml")), identity);
    const QByteArray resources = ReadTemplateFile(bundle + QStringLiteral("resources.pb"));

    QFile::remove(archivePath);
    bool complete = false;
    {
        TZipWriter zip(archivePath);
        // The && chain stops at the first failed step, and a writer that could not open fails at
        // isOpen.
        complete =
            zip.isOpen() && zip.AddData(QStringLiteral("BundleConfig.pb"), BundleConfig(), true) &&
            zip.AddData(QStringLiteral("base/manifest/AndroidManifest.xml"), manifest, true) &&
            zip.AddData(QStringLiteral("base/resources.pb"), resources, true) &&
            zip.AddFile(QStringLiteral("base/dex/classes.dex"),
                        staging + QStringLiteral("classes.dex"), true) &&
            // Compiled XML resources in the bundle's form; pictures
            // and raw files (the user's icons among them) as staged.
            AddTree(zip, staging + QStringLiteral("res"), QStringLiteral("base/res/"),
                    bundle + QStringLiteral("res")) &&
            AddTree(zip, staging + QStringLiteral("assets"), QStringLiteral("base/assets/")) &&
            AddTree(zip, staging + QStringLiteral("lib"), QStringLiteral("base/lib/"));
        // The descriptor goes under base/root/ only when staging has one, matching its optional
        // copy from the template.
        const QString descriptor = staging + QStringLiteral("assembly-descriptor.xml");
        if (complete && QFileInfo::exists(descriptor))
            complete =
                zip.AddFile(QStringLiteral("base/root/assembly-descriptor.xml"), descriptor, true);
        if (complete)
            complete = zip.Close();
    }
    if (!complete) {
        // The partial archive is removed before throwing, so a failure never leaves a half-written
        // bundle.
        QFile::remove(archivePath);
        throw TError(FormatMessageOr(kBundleWriteEntry, {archivePath},
                                     QStringLiteral("The App Bundle %s could not be written.")));
    }
}
