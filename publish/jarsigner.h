#pragma once

#include <QString>

// The SDK's aligner below sdkRoot. Throws TError naming the folders looked
// in when there is none: an unaligned app is refused by the stores.
QString RequireZipalign(const QString &sdkRoot);

// Signs the packed app and puts it at its destination: a JAR signature in
// place with JarSigner.jar and alignment with the SDK's aligner, or, where
// the SDK or the system has apksigner, alignment first and then apksigner
// alone for every signature scheme with the same key. Every intermediate
// file is a side file of its own beside the destination; the destination is
// replaced by one rename when the package is complete.
class TJarSigner
{
public:
    TJarSigner();

    // Signs apkFile with the key keyName of storeFile, writes the result to
    // destApk and deletes apkFile. Throws TError with the failing tool's
    // output or a message table entry; apkFile and destApk then stay as they
    // were.
    void signApkFile(const QString &storeFile, const QString &storePassword, const QString &keyName,
                     const QString &keyPassword, const QString &apkFile, const QString &sdkRoot,
                     const QString &destApk);

    // Signs the packed App Bundle bundleFile in place with a JAR signature,
    // the one scheme bundles carry (the store signs the APKs it makes), puts
    // it at destBundle and deletes bundleFile. Throws TError like
    // signApkFile; destBundle then stays as it was.
    void signBundleFile(const QString &storeFile, const QString &storePassword,
                        const QString &keyName, const QString &keyPassword,
                        const QString &bundleFile, const QString &destBundle);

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
