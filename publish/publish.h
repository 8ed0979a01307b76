#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLockFile;
class TAppResource;
class TImageInfoPool;
struct TCoverConfig;

// The steps of one build, in the order they run.
enum TPublishStep
{
    ps_SelectTemplate,
    ps_CreateStagingFolder,
    ps_ValidateClasses,
    ps_CopyResources,
    ps_RewriteManifest,
    ps_WritePageAssets,
    ps_CopyIcons,
    ps_WriteSearchText,
    ps_WriteCoverConfig,
    ps_ZipStagingFolder,
    ps_SignPackage,
    ps_RemoveStagingFolder,
    ps_StepCount
};

// What a build writes: a signed APK for direct installs and most stores, or
// a signed App Bundle for stores that only take bundles.
enum class TPackageFormat
{
    Apk,
    Bundle
};

// A short English description of a step, for logs and progress displays.
QString PublishStepText(TPublishStep step);

// Told before each step starts. Returning false cancels the build before
// that step; the staging folder is then kept like after any other failure.
using TPublishProgress = std::function<bool(TPublishStep step)>;

// Turns the magazine into a signed, aligned Android package. The build first
// checks what it needs without writing anything (a destination that is not
// one of its inputs and can be written, pages that can be used, the SDK's
// aligner), then copies the chosen app template into a staging folder of its
// own below the temporary folder, fills it, packs, signs and aligns it into
// the destination and removes the staging folder. After a failure the
// staging folder stays, so what was written so far can be looked at; the
// staging folders of earlier failed builds then go. A build stopped by a
// stop request (RequestStop, toolchain/process.h) leaves no staging folder.
class TPublish
{
public:
    // Neither the pages nor the cover configuration are owned.
    TPublish(TImageInfoPool *imageinfos, TCoverConfig *coverConfig);
    ~TPublish();
    TPublish(const TPublish &) = delete;
    TPublish &operator=(const TPublish &) = delete;

    // bookType 0 builds the plain template, 1 the one with advertising;
    // publishId is the advertising publisher id (empty for the plain one).
    // packagePrefix is not consulted: the manifest step reads the prefix from
    // the settings object, where the caller stored it. Throws TError saying
    // what failed.
    void PublishBook(const QString &storeFile, const QString &storePassword, const QString &keyName,
                     const QString &keyPassword, const QString &destPath,
                     const QString &packagePrefix, int bookType, const QString &publishId);

    // The build up to the filled staging folder, which it leaves in place:
    // nothing is packed or signed and no key is needed. The desktop preview
    // serves that folder. Throws TError saying what failed.
    void StageBook(int bookType, const QString &publishId);

    void setOnProgress(TPublishProgress handler) { fOnProgress = std::move(handler); }
    // Apk unless told otherwise.
    void setPackageFormat(TPackageFormat format) { fPackageFormat = format; }
    TPackageFormat packageFormat() const { return fPackageFormat; }
    // Files the build reads besides those the pages, the settings and the
    // key store name (the project file): the destination may not be one.
    void setInputFiles(const QStringList &files) { fInputFiles = files; }
    // Where the app templates lie; empty (the default) means the program
    // folder's "Resources/". Tools and tests build from other template sets.
    void setResourceRoot(const QString &root) { fResourceRoot = root; }
    // The staging folder of the last build (with trailing separator); empty
    // before the first one.
    const QString &stagingFolder() const { return fStagingFolder; }

private:
    void SelectTemplate(int bookType);
    QStringList BuildInputs(const QString &storeFile) const;
    void CreateStagingFolder();
    void RemoveEarlierFailedStagingFolders() const;
    // Runs the steps; after a failure cleans up as a failed build does.
    void RunGuarded(const std::function<void()> &steps);
    void FillStagingFolder(const QString &publishId);
    void Build(const QString &storeFile, const QString &storePassword, const QString &keyName,
               const QString &keyPassword, const QString &destPath, int bookType,
               const QString &publishId);
    void SignPackage(const QString &storeFile, const QString &storePassword, const QString &keyName,
                     const QString &keyPassword, const QString &archive, const QString &destPath);
    void Report(TPublishStep step);

    std::unique_ptr<TAppResource> fBookResource;
    TImageInfoPool *FimagePool;
    TCoverConfig *FcoverConfig;
    QString fStagingFolder;
    // Held while the build uses its staging folder, so that other builds
    // leave that folder alone.
    std::unique_ptr<QLockFile> fStagingLock;
    QString fResourceRoot;
    QStringList fInputFiles;
    TPublishProgress fOnProgress;
    TPackageFormat fPackageFormat = TPackageFormat::Apk;
};
