#pragma once

#include <QString>

class TAppResource;

// Gives the staging folder's compiled manifest the magazine's identity and
// its launcher pictures the user's icons.

// What the manifest is given.
struct TManifestIdentity
{
    QString packagePrefix; // blanks are dropped
    QString packageName;
    QString applicationName; // both the application label and the launcher label
    QString versionName;
    qint32 versionCode = 1;
};

// The identity the settings give the app being built.
TManifestIdentity CurrentManifestIdentity();

// Where a template's compiled manifest keeps what is replaced: four string
// indices and the byte position of the version code.
struct TManifestLayout
{
    int packageIndex = 0;
    int appIndex = 0;
    int showIndex = 0;
    int versionNameIndex = 0;
    qint64 versionCodePosition = 0;
};

// The pictures chosen for the app; blank paths keep the template's.
struct TIconChoice
{
    QString loadingIcon;
    QString applicationIcon;
    QString thumbnailIcon;
    int createThumbnail = 0; // the thumbnail icon is used only for 1
};

// The package name: the prefix without blanks, ".", the name.
QString ManifestPackageName(const QString &packagePrefix, const QString &packageName);

// Copies the template's compiled manifest into the working folder (the
// temporary folder + "korvane/Vellumet/") with versionCode written at
// versionCodePosition, least significant byte first. Returns that folder
// with a trailing separator, or empty text on any failure.
QString PatchVersionCode(const QString &templateFolder, qint64 versionCodePosition,
                         qint32 versionCode);
// The same with the template's position and the settings' version code.
QString PatchVersionCode(const TAppResource &resource, const QString &templateFolder);

// Patches the version code, then has Manifest.jar write the manifest with
// the new package name, labels and version name into the staging folder.
// Throws TError with the tool's output, or with message table entry 81 when
// the template's manifest cannot be copied.
void RewriteManifest(const TManifestLayout &layout, const TManifestIdentity &identity,
                     const QString &templateFolder, const QString &stagingFolder);
// The same with the template's layout and the settings' identity.
void RewriteManifest(const TAppResource &resource, const QString &templateFolder,
                     const QString &stagingFolder);

// Converts the chosen pictures into the staging folder's "res/drawable/"
// load.png, icon.png and (with createThumbnail 1) thumbnail.png. Throws
// TError (message table entries 121, 120, 122, or 93 for a missing picture).
void CopyIcons(const TIconChoice &icons, const QString &stagingFolder);
// The same with the settings' choice.
void CopyIcons(const QString &stagingFolder);
