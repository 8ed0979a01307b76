#pragma once

#include "publish/manifest.h"
#include "support/requiredtool.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Small Android apps compiled on the spot with the system's aapt, and the
// helpers the signing and manifest tests share to look at what was built.
namespace androidfixture {

// Texts the fixture's manifest carries in place of the magazine's identity.
inline const char *const kPackagePlaceholder = "com.placeholder.package";
inline const char *const kApplicationPlaceholder = "placeholder.application.label";
inline const char *const kLauncherPlaceholder = "placeholder.launcher.label";
inline const char *const kVersionNamePlaceholder = "placeholder.version.name";
// A version code whose bytes occur nowhere else, so its position can be found.
inline const qint32 kVersionCodePlaceholder = 0x12345678;

// The platform's resource package aapt compiles against; empty when missing.
QString FrameworkResources();

// Empty when aapt, the platform resources and java are all there;
// otherwise what is missing, for QSKIP.
QString MissingAndroidTools();

// Runs a program and returns its combined output; the exit code goes to
// exitCode when given.
QString Run(const QString &program, const QStringList &arguments, int *exitCode = nullptr,
            const QString &workingFolder = QString());

QByteArray MakePng(int width, int height, quint32 rgb);
void WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);

// An app template as the build gets it: compiled manifest and resources,
// res/ with pictures, a code file, assets/ and lib/. Throws
// std::runtime_error when aapt fails.
struct TCompiledTemplate
{
    QString folder; // with trailing separator
    TManifestLayout layout;
};
TCompiledTemplate MakeCompiledTemplate(const QString &folder);

// Compiles a layout with aapt into an app and returns the app's path; its
// "res/layout/main.xml" has a UTF-8 string pool holding the four texts.
QString MakeAppWithUtf8Layout(const QString &folder, const QStringList &texts);

// Index of every string of a compiled XML entry's pool, by text (aapt's view).
QMap<QString, int> StringIndices(const QString &apk, const QString &entry);

// Zip contents read with libzip.
QByteArray ReadZipEntry(const QString &zip, const QString &entry);
void ReplaceZipEntry(const QString &zip, const QString &entry, const QByteArray &bytes);
// Compression method of every entry, by name (folders end in "/").
QMap<QString, int> ZipMethods(const QString &zip);

// A key store made with the JDK's keytool directly, holding one RSA key.
void MakeKeyStore(const QString &path, const QString &alias, const QString &password);

// Points the temporary folder (and HOME) of this test process at folder, so
// parallel tests never share the build's working files.
void UsePrivateFolders(const QString &folder);

} // namespace androidfixture

// Skips the test, or fails it in CI, when a tool the fixtures need is missing.
#define REQUIRE_ANDROID_TOOLS()                                                                    \
    do {                                                                                           \
        const QString missingTools = androidfixture::MissingAndroidTools();                        \
        if (!missingTools.isEmpty())                                                               \
            SKIP_OR_FAIL_IN_CI(qPrintable(QStringLiteral("missing: ") + missingTools));            \
    } while (false)
