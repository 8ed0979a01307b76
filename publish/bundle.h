#pragma once

#include <QByteArray>
#include <QString>

struct TManifestIdentity;

// The folder below an app template that holds what an App Bundle needs
// beside the staging folder: the manifest ("AndroidManifest.xml"), the
// resource table ("resources.pb") and the compiled XML resources ("res/"),
// all in the resource compiler's protocol-buffer form.
extern const char kBundleTemplateFolder[];

// The App Bundle's BundleConfig.pb: no split APKs by language, screen
// density or processor, so the installed app finds every file of the
// magazine in its one package; audio and video stay uncompressed.
QByteArray BundleConfig();

// The template's manifest in protocol-buffer form given the magazine's
// package name, labels and version. Throws TError (message table entry 220)
// when the manifest cannot be read or lacks a value that is replaced.
QByteArray BundleManifest(const QByteArray &templateManifest, const TManifestIdentity &identity);

// Packs the filled staging folder and the template's bundle files into an
// unsigned App Bundle with one module, "base", at archivePath. The manifest
// gets the settings' identity. Throws TError (message table entries 220,
// 221) on failure; no archive is left then.
void WriteBundle(const QString &templateFolder, const QString &stagingFolder,
                 const QString &archivePath);
// The same with the identity given.
void WriteBundle(const QString &templateFolder, const QString &stagingFolder,
                 const QString &archivePath, const TManifestIdentity &identity);
