#pragma once

#include <QString>

// Signs the packed app and puts it at its destination: a JAR signature in
// place with JarSigner.jar, alignment into the destination with the SDK's
// aligner (a plain copy without one), then, where the SDK or the system has
// apksigner, the newer whole-file signature schemes with the same key. When
// both the aligner and apksigner are there, apksigner alone signs the
// aligned package, the JAR signature included.
class TJarSigner
{
public:
    TJarSigner();

    // Signs apkFile with the key keyName of storeFile, writes the result to
    // destApk and deletes apkFile. Throws TError with the failing tool's
    // output or a message table entry; apkFile then stays.
    void signApkFile(const QString &storeFile, const QString &storePassword, const QString &keyName,
                     const QString &keyPassword, const QString &apkFile, const QString &sdkRoot,
                     const QString &destApk);

private:
    void SignJar(const QString &storeFile, const QString &storePassword, const QString &keyName,
                 const QString &keyPassword, const QString &apkFile);
    void Align(const QString &aligner, const QString &apkFile, const QString &destApk);
    void AddSchemeSignatures(const QString &apksigner, const QString &storeFile,
                             const QString &storePassword, const QString &keyName,
                             const QString &keyPassword, const QString &sourceApk,
                             const QString &destApk);

    QString fToolPath;
};
