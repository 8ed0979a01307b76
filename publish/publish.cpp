#include "publish/publish.h"

#include "model/coverconfig.h"
#include "model/imageinfopool.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "publish/coverwriter.h"
#include "publish/jarsigner.h"
#include "publish/manifest.h"
#include "publish/packaging.h"
#include "publish/pageassets.h"
#include "publish/searchtext.h"
#include "publish/tessaroresource.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"

#include <QDir>
#include <QFileInfo>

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
    if (fOnProgress && !fOnProgress(step))
        throw TError(
            FormatMessageOr(kBuildCancelledEntry, {}, QStringLiteral("The build was cancelled.")));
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

void TPublish::CreateStagingFolder()
{
    const QString root =
        GetTempFolder() + QDir::toNativeSeparators(QStringLiteral("korvane/Vellumet/"));
    // The name is random; a clash with a folder kept from an earlier failed
    // build must not mix two builds, so draw again.
    QString folder;
    do {
        folder = root + fBookResource->BookFolder();
    } while (QFileInfo::exists(folder));
    fStagingFolder = IncludeBackslash(folder);
    if (!QDir().mkpath(fStagingFolder))
        throw TError(QStringLiteral("%1: the folder cannot be created.").arg(fStagingFolder));
}

void TPublish::SignPackage(const QString &storeFile, const QString &storePassword,
                           const QString &keyName, const QString &keyPassword,
                           const QString &archive, const QString &destPath)
{
    TJarSigner signer;
    signer.signApkFile(storeFile, storePassword, keyName, keyPassword, archive,
                       UserSettings().androidSdk, destPath);
}

void TPublish::StageBook(int bookType, const QString &publishId)
{
    fStagingFolder.clear();

    Report(ps_SelectTemplate);
    SelectTemplate(bookType);

    Report(ps_CreateStagingFolder);
    CreateStagingFolder();

    Report(ps_ValidateClasses);
    if (!fBookResource->ValidateClasses(kClassesIndex))
        throw TError(FormatMessage(kClassesInvalidEntry));

    Report(ps_CopyResources);
    if (!fBookResource->CopyResources(fStagingFolder, kClassesIndex))
        throw TError(FormatMessage(kCopyTemplateFailedEntry));

    Report(ps_RewriteManifest);
    RewriteManifest(*fBookResource, fBookResource->getRootPath(), fStagingFolder);

    Report(ps_WritePageAssets);
    const QString assets = IncludeBackslash(fStagingFolder + QStringLiteral("assets"));
    if (!QDir().mkpath(assets))
        throw TError(QStringLiteral("%1: the folder cannot be created.").arg(assets));
    WritePageAssets(*FimagePool, assets, publishId);

    Report(ps_CopyIcons);
    CopyIcons(fStagingFolder);

    Report(ps_WriteSearchText);
    WriteSearchText(*FimagePool, assets + QStringLiteral("search.xml"));

    Report(ps_WriteCoverConfig);
    WriteCoverConfig(*FcoverConfig, assets + QStringLiteral("cover.xml"));
}

void TPublish::PublishBook(const QString &storeFile, const QString &storePassword,
                           const QString &keyName, const QString &keyPassword,
                           const QString &destPath, const QString &packagePrefix, int bookType,
                           const QString &publishId)
{
    Q_UNUSED(packagePrefix);
    StageBook(bookType, publishId);

    Report(ps_ZipStagingFolder);
    const QString archive = ZipStagingFolder(fStagingFolder, destPath);
    if (archive.isEmpty())
        throw TError(FormatMessage(kNoArchiveEntry));

    Report(ps_SignPackage);
    SignPackage(storeFile, storePassword, keyName, keyPassword, archive, destPath);

    // The package is complete: from here on there is nothing left to cancel.
    if (fOnProgress)
        fOnProgress(ps_RemoveStagingFolder);
    if (QFileInfo::exists(fStagingFolder))
        DeleteFolder(fStagingFolder);
}
