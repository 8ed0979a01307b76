#include "publish/jarsigner.h"

#include "publish/destination.h"

#include "persist/messagetable.h"
#include "toolchain/apperror.h"
#include "toolchain/javatools.h"
#include "toolchain/process.h"
#include "toolchain/sdktools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const int kAlignFailedEntry = 128;
const int kNoAlignerEntry = 148;

// Writes a password for apksigner's "file:" form into a folder only this
// user can read, so it never appears on a command line.
QString WritePasswordFile(const QTemporaryDir &folder, const QString &name, const QString &password)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(password.toUtf8()) < 0 || !file.flush())
        throw TError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return path;
}

} // namespace

QString RequireZipalign(const QString &sdkRoot)
{
    const QString aligner = FindZipalign(sdkRoot);
    if (!aligner.isEmpty())
        return aligner;
    const QStringList folders = ZipalignFolders(sdkRoot);
    const QString where = folders.isEmpty() ? QStringLiteral("(no Android SDK folder is set)")
                                            : folders.join(QStringLiteral(", "));
    throw TError(FormatMessageOr(
        kNoAlignerEntry, {where},
        QStringLiteral("The aligner zipalign was not found. Vellumet looked for it in: %s.\n"
                       "Please install the Android SDK build tools, or choose the Android SDK "
                       "folder that holds them.")));
}

TJarSigner::TJarSigner() : fToolPath(GetToolsFolder()) {}

void TJarSigner::signApkFile(const QString &storeFile, const QString &storePassword,
                             const QString &keyName, const QString &keyPassword,
                             const QString &apkFile, const QString &sdkRoot, const QString &destApk)
{
    if (!QFileInfo::exists(apkFile))
        throw TError(QStringLiteral("File \"%1\" not exists.").arg(apkFile));

    const QString aligner = RequireZipalign(sdkRoot);
    const QString apksigner = FindApksigner(sdkRoot);
    CheckDestinationFile(destApk);
    const qint64 size = QFileInfo(apkFile).size();
    // Every intermediate file has a name of its own beside the destination,
    // so builds running at the same time never write into each other's
    // files, and the destination is replaced in one step at the very end.
    TSideFile aligned(destApk);
    try {
        if (apksigner.isEmpty()) {
            SignJar(storeFile, storePassword, keyName, keyPassword, apkFile);
            Align(aligner, apkFile, aligned.path());
            aligned.ReplaceDestination();
        } else {
            // apksigner replaces any JAR signature with its own, made by the
            // same key, so signing the archive first would only be undone. It
            // signs after the alignment, the order its newer schemes need.
            Align(aligner, apkFile, aligned.path());
            TSideFile signedApk(destApk);
            AddSchemeSignatures(apksigner, storeFile, storePassword, keyName, keyPassword,
                                aligned.path(), signedApk.path());
            signedApk.ReplaceDestination();
        }
    } catch (const TError &) {
        // A tool's own words on a full disk say little; the disk says more.
        ThrowIfNoRoomFor(destApk, size);
        throw;
    }
    QFile::remove(apkFile);
}

void TJarSigner::signBundleFile(const QString &storeFile, const QString &storePassword,
                                const QString &keyName, const QString &keyPassword,
                                const QString &bundleFile, const QString &destBundle)
{
    if (!QFileInfo::exists(bundleFile))
        throw TError(QStringLiteral("File \"%1\" not exists.").arg(bundleFile));
    CheckDestinationFile(destBundle);
    const qint64 size = QFileInfo(bundleFile).size();
    TSideFile signedBundle(destBundle);
    try {
        SignJar(storeFile, storePassword, keyName, keyPassword, bundleFile);
        // The staging folder may lie on another disk than the destination:
        // copied into the side file, then renamed over the destination.
        QFile source(bundleFile);
        QFile target(signedBundle.path());
        if (!source.open(QIODevice::ReadOnly))
            throw CannotWrite(destBundle, source.errorString());
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw CannotWrite(destBundle, target.errorString());
        while (!source.atEnd()) {
            const QByteArray block = source.read(1 << 20);
            if (block.isEmpty() || target.write(block) != block.size())
                throw CannotWrite(destBundle, target.errorString());
        }
        if (!target.flush())
            throw CannotWrite(destBundle, target.errorString());
        target.close();
        signedBundle.ReplaceDestination();
    } catch (const TError &) {
        ThrowIfNoRoomFor(destBundle, size);
        throw;
    }
    QFile::remove(bundleFile);
}

void TJarSigner::SignJar(const QString &storeFile, const QString &storePassword,
                         const QString &keyName, const QString &keyPassword, const QString &apkFile)
{
    const TJavaToolRun run =
        RunJavaTool(QStringLiteral("JarSigner.jar"),
                    {QStringLiteral("-verbose"), QStringLiteral("-keystore"), storeFile,
                     QStringLiteral("-storepass:env"), kToolStorePassVariable,
                     QStringLiteral("-keypass:env"), kToolKeyPassVariable, apkFile, keyName},
                    fToolPath, ToolPasswords(storePassword, keyPassword));
    if (run.Failed() || run.output.contains(QLatin1String("jarsigner")))
        throw TError(ToolFailureText(run, QStringLiteral("JarSigner.jar")));
}

void TJarSigner::Align(const QString &aligner, const QString &apkFile, const QString &destApk)
{
    QStringList arguments = {QStringLiteral("-f")};
    // apksigner keeps a native library's alignment only when it sits on a
    // page boundary; on any other stored entry it keeps the 4-byte one.
    if (ZipalignAlignsPages(aligner))
        arguments << QStringLiteral("-p");
    arguments << QStringLiteral("-v") << QStringLiteral("4") << apkFile << destApk;
    int exitCode = -1;
    const QString output = RunAndCapture(aligner, arguments, fToolPath, exitCode);
    // Aligners have printed both spellings over the years; the exit status
    // is what makes a failure certain.
    const bool verified =
        output.contains(QLatin1String("succesful")) || output.contains(QLatin1String("successful"));
    if (exitCode != 0 || !verified)
        throw TError(FormatMessageOr(kAlignFailedEntry, {apkFile, output},
                                     QStringLiteral("%s could not be aligned:\n%s")));
}

void TJarSigner::AddSchemeSignatures(const QString &apksigner, const QString &storeFile,
                                     const QString &storePassword, const QString &keyName,
                                     const QString &keyPassword, const QString &sourceApk,
                                     const QString &destApk)
{
    QTemporaryDir secrets;
    if (!secrets.isValid())
        throw TError(secrets.errorString());
    const QString storePassFile =
        WritePasswordFile(secrets, QStringLiteral("store"), storePassword);
    const QString keyPassFile = WritePasswordFile(secrets, QStringLiteral("key"), keyPassword);

    int exitCode = -1;
    // The JAR signature is made again by the same key, now marked as
    // accompanied by the newer schemes so that stripping them is detected.
    const QString output = RunAndCapture(apksigner,
                                         {QStringLiteral("sign"),
                                          QStringLiteral("--ks"),
                                          storeFile,
                                          QStringLiteral("--ks-key-alias"),
                                          keyName,
                                          QStringLiteral("--ks-pass"),
                                          QStringLiteral("file:") + storePassFile,
                                          QStringLiteral("--key-pass"),
                                          QStringLiteral("file:") + keyPassFile,
                                          QStringLiteral("--v1-signing-enabled"),
                                          QStringLiteral("true"),
                                          QStringLiteral("--v2-signing-enabled"),
                                          QStringLiteral("true"),
                                          QStringLiteral("--v3-signing-enabled"),
                                          QStringLiteral("true"),
                                          QStringLiteral("--v4-signing-enabled"),
                                          QStringLiteral("false"),
                                          QStringLiteral("--out"),
                                          destApk,
                                          sourceApk},
                                         fToolPath, exitCode);
    if (exitCode != 0 || QFileInfo(destApk).size() == 0)
        throw TError(output.trimmed().isEmpty()
                         ? QStringLiteral("%1 could not be signed.").arg(destApk)
                         : output);
}
