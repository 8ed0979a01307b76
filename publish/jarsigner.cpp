#include "publish/jarsigner.h"

#include "persist/messagetable.h"
#include "toolchain/apperror.h"
#include "toolchain/javatools.h"
#include "toolchain/process.h"
#include "toolchain/sdktools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <filesystem>

namespace {

const int kCopyFailedEntry = 127;
const int kAlignFailedEntry = 128;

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

TJarSigner::TJarSigner() : fToolPath(GetToolsFolder()) {}

void TJarSigner::signApkFile(const QString &storeFile, const QString &storePassword,
                             const QString &keyName, const QString &keyPassword,
                             const QString &apkFile, const QString &sdkRoot, const QString &destApk)
{
    if (!QFileInfo::exists(apkFile))
        throw TError(QStringLiteral("File \"%1\" not exists.").arg(apkFile));

    const QString aligner = FindZipalign(sdkRoot);
    const QString apksigner = FindApksigner(sdkRoot);
    if (!aligner.isEmpty() && !apksigner.isEmpty()) {
        // apksigner replaces any JAR signature with its own, made by the
        // same key, so signing the archive first would only be undone. It
        // signs after the alignment, the order its newer schemes need, and
        // the destination is replaced only by a fully signed package.
        const QString aligned = destApk + QStringLiteral(".aligning");
        try {
            Align(aligner, apkFile, aligned);
            AddSchemeSignatures(apksigner, storeFile, storePassword, keyName, keyPassword, aligned,
                                destApk);
        } catch (const TError &) {
            QFile::remove(aligned);
            throw;
        }
        QFile::remove(aligned);
        QFile::remove(apkFile);
        return;
    }

    SignJar(storeFile, storePassword, keyName, keyPassword, apkFile);
    if (!aligner.isEmpty()) {
        Align(aligner, apkFile, destApk);
    } else {
        QFile::remove(destApk);
        errno = 0;
        if (!QFile::copy(apkFile, destApk))
            throw TError(FormatMessageOr(kCopyFailedEntry, {apkFile, destApk, errno},
                                         QStringLiteral("%s cannot be copied to %s (%d).")));
    }
    if (!apksigner.isEmpty())
        AddSchemeSignatures(apksigner, storeFile, storePassword, keyName, keyPassword, destApk,
                            destApk);
    QFile::remove(apkFile);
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

    // Written beside the destination and moved over it only when complete,
    // so a failure leaves the aligned package as it was.
    const QString signedApk = destApk + QStringLiteral(".signing");
    QFile::remove(signedApk);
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
                                          signedApk,
                                          sourceApk},
                                         fToolPath, exitCode);
    if (exitCode != 0 || !QFileInfo::exists(signedApk)) {
        QFile::remove(signedApk);
        throw TError(output.trimmed().isEmpty()
                         ? QStringLiteral("%1 could not be signed.").arg(destApk)
                         : output);
    }
    // Replaces the destination in one step: it is never missing meanwhile.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(signedApk).toStdString(),
                            QFile::encodeName(destApk).toStdString(), error);
    if (error) {
        QFile::remove(signedApk);
        throw TError(FormatMessageOr(kCopyFailedEntry, {signedApk, destApk, error.value()},
                                     QStringLiteral("%s cannot be copied to %s (%d).")));
    }
}
