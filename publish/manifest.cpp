/*
 * Gives a template's compiled manifest the app's version code, package name, labels and version
 * name. The version code is written as raw bytes into a private copy of the manifest. Manifest.jar
 * then reads that copy and writes the result into the staging folder, so PatchVersionCode must
 * succeed before the tool runs. The short overloads take the layout from the template resource and
 * the identity from the user settings, read afresh on each call.
 */
#include "publish/manifest.h"

#include "persist/messagetable.h"
#include "persist/user.h"
#include "publish/appresource.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/javatools.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace {

const int kPatchFailedEntry = 81;
const QString kManifestFile = QStringLiteral("AndroidManifest.xml");

TManifestLayout LayoutOf(const TAppResource &resource)
{
    TManifestLayout layout;
    layout.packageIndex = resource.PackageIndex();
    layout.appIndex = resource.AppIndex();
    layout.showIndex = resource.ShowIndex();
    layout.versionNameIndex = resource.VersionNameIndex();
    layout.versionCodePosition = resource.VersionCodePosition();
    return layout;
}

// The tool takes folders with "/" and a trailing "/" on every system.
QString ToolFolder(const QString &folder)
{
    return QDir::fromNativeSeparators(IncludeBackslash(folder));
}

} // namespace

QString ManifestPackageName(const QString &packagePrefix, const QString &packageName)
{
    // Only the blank ' ' is removed: "com. example" and "mag" give "com.example.mag".
    QString prefix = packagePrefix;
    prefix.remove(QLatin1Char(' '));
    return prefix + QLatin1Char('.') + packageName;
}

QString PatchVersionCode(const QString &templateFolder, qint64 versionCodePosition,
                         qint32 versionCode)
{
    QFile source(IncludeBackslash(templateFolder) + kManifestFile);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    // The whole manifest is held in memory so that the four bytes can be replaced in place before
    // it is written out.
    QByteArray bytes = source.readAll();
    // The position belongs to the template's manifest; one outside it means
    // the template changed and the code would land in the wrong place.
    if (source.error() != QFileDevice::NoError || versionCodePosition < 0 ||
        versionCodePosition + 4 > bytes.size())
        return QString();
    // For versionCode 258 the bytes 02 01 00 00 land at versionCodePosition through
    // versionCodePosition + 3. A manifest of 100 bytes accepts positions 0 to 96 only.
    qToLittleEndian<qint32>(versionCode, bytes.data() + versionCodePosition);

    // Private to this process, so a second build at the same time cannot
    // replace it before the manifest tool has read it.
    const QString folder = GetPrivateTempFolder();
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write never
    // leaves a half-written manifest under this name.
    QSaveFile target(folder + kManifestFile);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() ||
        !target.commit())
        return QString();
    return folder;
}

QString PatchVersionCode(const TAppResource &resource, const QString &templateFolder)
{
    return PatchVersionCode(templateFolder, resource.VersionCodePosition(),
                            UserSettings().VersionCode);
}

void RewriteManifest(const TManifestLayout &layout, const TManifestIdentity &identity,
                     const QString &templateFolder, const QString &stagingFolder)
{
    const QString patched =
        PatchVersionCode(templateFolder, layout.versionCodePosition, identity.versionCode);
    if (patched.isEmpty()) {
        throw TError(
            FormatMessageOr(kPatchFailedEntry, {},
                            QStringLiteral("The app template's manifest could not be copied.")));
    }
    // The application name is passed twice: once for the string at appIndex and once for the
    // string at showIndex. Both folders are passed with "/" separators.
    const TJavaToolRun run =
        RunJavaTool(QStringLiteral("Manifest.jar"),
                    {ToolFolder(patched), ToolFolder(stagingFolder),
                     ManifestPackageName(identity.packagePrefix, identity.packageName),
                     QString::number(layout.packageIndex), identity.applicationName,
                     QString::number(layout.appIndex), identity.applicationName,
                     QString::number(layout.showIndex), identity.versionName,
                     QString::number(layout.versionNameIndex)},
                    GetToolsFolder());
    if (run.Failed())
        throw TError(ToolFailureText(run, QStringLiteral("Manifest.jar")));
}

TManifestIdentity CurrentManifestIdentity()
{
    const TUser &settings = UserSettings();
    TManifestIdentity identity;
    identity.packagePrefix = settings.PackagePrefix;
    identity.packageName = settings.packageName;
    identity.applicationName = settings.ApplicationName;
    identity.versionName = settings.VersionName;
    identity.versionCode = settings.VersionCode;
    return identity;
}

void RewriteManifest(const TAppResource &resource, const QString &templateFolder,
                     const QString &stagingFolder)
{
    RewriteManifest(LayoutOf(resource), CurrentManifestIdentity(), templateFolder, stagingFolder);
}
