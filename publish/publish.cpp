#include "publish/publish.h"

#include "model/coverconfig.h"
#include "model/embeddedinfo.h"
#include "model/gifembeddedinfo.h"
#include "model/imageinfopool.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "publish/bundle.h"
#include "publish/coverwriter.h"
#include "publish/destination.h"
#include "publish/jarsigner.h"
#include "publish/keytool.h"
#include "publish/manifest.h"
#include "publish/packaging.h"
#include "publish/pageassets.h"
#include "publish/pagecheck.h"
#include "publish/searchtext.h"
#include "publish/tessaroresource.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"
#include "toolchain/process.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

namespace {

const int kClassesInvalidEntry = 55;
const int kNoArchiveEntry = 65;
const int kCopyTemplateFailedEntry = 71;
// Entries for failures the wizard never meets; the built-in wording stands
// in while the language file lacks them.
const int kNoTemplateEntry = 141;
const int kBuildCancelledEntry = 142;

// The app's code file index the build always asks for.
const int kClassesIndex = 1;

QString StagingRoot()
{
    return GetTempFolder() + QDir::toNativeSeparators(QStringLiteral("korvane/Vellumet/"));
}

// Beside the staging folder, so it never becomes part of the package.
QString StagingLockFile(const QString &stagingFolder)
{
    return ExcludeBackslash(stagingFolder) + QStringLiteral(".lock");
}

// A thrown cancel leaves the staging folder like any failure; a stop request
// from outside (an interrupt) ends the program, which then leaves nothing.
TError Cancelled()
{
    return TError(
        FormatMessageOr(kBuildCancelledEntry, {}, QStringLiteral("The build was cancelled.")));
}

} // namespace

QString PublishStepText(TPublishStep step)
{
    switch (step) {
    case ps_SelectTemplate:
        return QStringLiteral("Choosing the app template");
    case ps_CreateStagingFolder:
        return QStringLiteral("Creating the staging folder");
    case ps_ValidateClasses:
        return QStringLiteral("Checking the app template");
    case ps_CopyResources:
        return QStringLiteral("Copying the app template");
    case ps_RewriteManifest:
        return QStringLiteral("Writing the app manifest");
    case ps_WritePageAssets:
        return QStringLiteral("Writing the pages");
    case ps_CopyIcons:
        return QStringLiteral("Copying the icons");
    case ps_WriteSearchText:
        return QStringLiteral("Writing the search text");
    case ps_WriteCoverConfig:
        return QStringLiteral("Writing the reader configuration");
    case ps_ZipStagingFolder:
        return QStringLiteral("Packing the app");
    case ps_SignPackage:
        return QStringLiteral("Signing and aligning the app");
    case ps_RemoveStagingFolder:
        return QStringLiteral("Removing the staging folder");
    case ps_StepCount:
        break;
    }
    return QString();
}

TPublish::TPublish(TImageInfoPool *imageinfos, TCoverConfig *coverConfig)
    : FimagePool(imageinfos), FcoverConfig(coverConfig)
{}

TPublish::~TPublish() = default;

void TPublish::Report(TPublishStep step)
{
    if (StopRequested() || (fOnProgress && !fOnProgress(step)))
        throw Cancelled();
}

void TPublish::SelectTemplate(int bookType)
{
    fBookResource.reset();
    if (bookType == 0)
        fBookResource = std::make_unique<TTessaroResource>();
    else if (bookType == 1)
        fBookResource = std::make_unique<TTessaroAdMobResource>();
    else
        throw TError(FormatMessageOr(kNoTemplateEntry, {bookType},
                                     QStringLiteral("There is no app template of type %d.")));
    if (!fResourceRoot.isEmpty())
        fBookResource->SetResourceRoot(fResourceRoot);
}

QStringList TPublish::BuildInputs(const QString &storeFile) const
{
    const TUser &user = UserSettings();
    QStringList inputs = fInputFiles;
    inputs << storeFile << user.loadingIcon << user.applicationIcon << user.thumbnailIcon
           << FcoverConfig->coverPath;
    for (const TImageInfo *page : FimagePool->list()) {
        inputs << page->resourceImage() << page->resourceFile() << page->audioFile();
        const TEmbeddedInfos &objects = page->embeddedInfos();
        for (int i = 0; i < objects.Count(); ++i) {
            const TEmbeddedInfo *info = objects.getEmbeddedInfo(i);
            switch (objects.getEmbeddedType(i)) {
            case et_Image:
                inputs << static_cast<const TImageEmbeddedInfo *>(info)->resourceFile();
                break;
            case et_Audio:
            case et_Video:
                inputs << static_cast<const TMediaEmbeddedInfo *>(info)->resourceFile();
                break;
            case et_Gif:
                inputs << static_cast<const TGifEmbeddedInfo *>(info)->resourceFile();
                break;
            default:
                break;
            }
        }
    }
    return inputs;
}

void TPublish::CreateStagingFolder()
{
    const QString root = StagingRoot();
    if (!QDir().mkpath(root))
        throw CannotWrite(root, QStringLiteral("the folder cannot be created"));
    // The name is random; a clash with a folder kept from an earlier failed
    // build or in use by a build running now must not mix two builds, so
    // draw again. The lock is taken before the folder exists.
    QString folder;
    for (;;) {
        folder = root + fBookResource->BookFolder();
        if (QFileInfo::exists(folder))
            continue;
        auto lock = std::make_unique<QLockFile>(StagingLockFile(folder));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        fStagingLock = std::move(lock);
        break;
    }
    fStagingFolder = IncludeBackslash(folder);
    if (!QDir().mkpath(fStagingFolder))
        throw CannotWrite(fStagingFolder, QStringLiteral("the folder cannot be created"));
}

void TPublish::RemoveEarlierFailedStagingFolders() const
{
    static const QRegularExpression stagingName(QStringLiteral("^[A-Za-z]+[1-8]{10}$"));
    const QString root = StagingRoot();
    const QString own = QFileInfo(ExcludeBackslash(fStagingFolder)).fileName();
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name == own || !stagingName.match(name).hasMatch())
            continue;
        // A folder whose lock someone holds belongs to a build running now.
        QLockFile lock(StagingLockFile(root + name));
        lock.setStaleLockTime(0);
        if (lock.tryLock(0))
            DeleteFolder(root + name);
    }
}

void TPublish::SignPackage(const QString &storeFile, const QString &storePassword,
                           const QString &keyName, const QString &keyPassword,
                           const QString &archive, const QString &destPath)
{
    TJarSigner signer;
    signer.signApkFile(storeFile, storePassword, keyName, keyPassword, archive,
                       UserSettings().androidSdk, destPath);
}

void TPublish::PublishBook(const QString &storeFile, const QString &storePassword,
                           const QString &keyName, const QString &keyPassword,
                           const QString &destPath, const QString &packagePrefix, int bookType,
                           const QString &publishId)
{
    Q_UNUSED(packagePrefix);
    // A key that cannot sign would only be found after the whole build.
    try {
        CheckSigningKey(storeFile, storePassword, keyName, keyPassword);
    } catch (const TError &) {
        // A stop request ends the key check's tool too; that is no fault of the key.
        if (StopRequested())
            throw Cancelled();
        throw;
    }
    RunGuarded([&] {
        Build(storeFile, storePassword, keyName, keyPassword, destPath, bookType, publishId);
    });
    fStagingLock.reset();
}

void TPublish::StageBook(int bookType, const QString &publishId)
{
    // The staging folder stays locked while this object lives: it is in use
    // until the caller is done with it.
    RunGuarded([&] {
        Report(ps_SelectTemplate);
        SelectTemplate(bookType);
        CheckPages(FimagePool->list());
        FillStagingFolder(publishId);
    });
}

void TPublish::RunGuarded(const std::function<void()> &steps)
{
    fStagingFolder.clear();
    try {
        steps();
    } catch (const TError &) {
        if (!fStagingFolder.isEmpty()) {
            if (StopRequested()) {
                DeleteFolder(fStagingFolder);
                fStagingLock.reset();
                throw Cancelled();
            }
            fStagingLock.reset();
            RemoveEarlierFailedStagingFolders();
            // A tool's own words on a full disk say little; the disk says more.
            ThrowIfNoRoomFor(fStagingFolder, 0);
        }
        throw;
    }
}

void TPublish::Build(const QString &storeFile, const QString &storePassword, const QString &keyName,
                     const QString &keyPassword, const QString &destPath, int bookType,
                     const QString &publishId)
{
    Report(ps_SelectTemplate);
    SelectTemplate(bookType);
    // What can be known before the first file is written is checked first.
    CheckDestinationFile(destPath, BuildInputs(storeFile));
    CheckPages(FimagePool->list());
    const bool bundle = fPackageFormat == TPackageFormat::Bundle;
    // A bundle is never installed as it is: the store aligns the APKs it
    // makes of it.
    if (!bundle)
        RequireZipalign(UserSettings().androidSdk);
    CheckDestinationWritable(destPath);

    FillStagingFolder(publishId);

    Report(ps_ZipStagingFolder);
    if (bundle) {
        const QString archive = fStagingFolder + QFileInfo(destPath).fileName();
        WriteBundle(fBookResource->getRootPath(), fStagingFolder, archive);
        Report(ps_SignPackage);
        TJarSigner().signBundleFile(storeFile, storePassword, keyName, keyPassword, archive,
                                    destPath);
    } else {
        const QString archive = ZipStagingFolder(fStagingFolder, destPath);
        if (archive.isEmpty())
            throw TError(FormatMessage(kNoArchiveEntry));
        Report(ps_SignPackage);
        SignPackage(storeFile, storePassword, keyName, keyPassword, archive, destPath);
    }

    // The package is complete: from here on there is nothing left to cancel.
    if (fOnProgress)
        fOnProgress(ps_RemoveStagingFolder);
    if (QFileInfo::exists(fStagingFolder))
        DeleteFolder(fStagingFolder);
}

void TPublish::FillStagingFolder(const QString &publishId)
{
    Report(ps_CreateStagingFolder);
    CreateStagingFolder();

    Report(ps_ValidateClasses);
    if (!fBookResource->ValidateClasses(kClassesIndex))
        throw TError(FormatMessage(kClassesInvalidEntry));

    Report(ps_CopyResources);
    QString failure;
    if (!fBookResource->CopyResources(fStagingFolder, kClassesIndex, &failure))
        throw TError(FormatMessage(kCopyTemplateFailedEntry) + QStringLiteral("\n") + failure);

    Report(ps_RewriteManifest);
    RewriteManifest(*fBookResource, fBookResource->getRootPath(), fStagingFolder);

    Report(ps_WritePageAssets);
    const QString assets = IncludeBackslash(fStagingFolder + QStringLiteral("assets"));
    if (!QDir().mkpath(assets))
        throw CannotWrite(assets, QStringLiteral("the folder cannot be created"));
    WritePageAssets(*FimagePool, assets, publishId);

    Report(ps_CopyIcons);
    CopyIcons(fStagingFolder);

    Report(ps_WriteSearchText);
    WriteSearchText(*FimagePool, assets + QStringLiteral("search.xml"));

    Report(ps_WriteCoverConfig);
    WriteCoverConfig(*FcoverConfig, assets + QStringLiteral("cover.xml"));
}
