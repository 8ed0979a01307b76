/*
 * Replaces the template's launcher pictures in a staging folder with the chosen icons, each
 * converted to PNG under a fixed name in res/drawable. The second CopyIcons only gathers the
 * choice from the user settings and hands it to the first. Pictures are written in the order
 * loading, application, thumbnail, and the first failure throws, so any picture after it keeps the
 * template's.
 */
#include "publish/manifest.h"

#include "persist/messagetable.h"
#include "persist/user.h"
#include "publish/pngconvert.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"

#include <QDir>

#include <cerrno>

namespace {

const int kApplicationIconEntry = 120;
const int kLoadingIconEntry = 121;
const int kThumbnailIconEntry = 122;

// A blank path keeps the template's picture; any other path is used as it
// stands.
void ReplacePicture(const QString &icon, const QString &target, int failureEntry)
{
    if (icon.trimmed().isEmpty())
        return;
    // Cleared so that the code reported comes from this conversion and not from an earlier call.
    errno = 0;
    if (ConvertToPng(icon, target))
        return;
    const int code = errno;
    throw TError(FormatMessageOr(failureEntry, {icon, target, code},
                                 QStringLiteral("%s cannot be written as %s (%d).")));
}

} // namespace

void CopyIcons(const TIconChoice &icons, const QString &stagingFolder)
{
    const QString drawable =
        IncludeBackslash(stagingFolder) + QDir::toNativeSeparators(QStringLiteral("res/drawable/"));
    ReplacePicture(icons.loadingIcon, drawable + QStringLiteral("load.png"), kLoadingIconEntry);
    ReplacePicture(icons.applicationIcon, drawable + QStringLiteral("icon.png"),
                   kApplicationIconEntry);
    // Any other value, 0 included, keeps the template's thumbnail even when a path is set.
    if (icons.createThumbnail == 1)
        ReplacePicture(icons.thumbnailIcon, drawable + QStringLiteral("thumbnail.png"),
                       kThumbnailIconEntry);
}

void CopyIcons(const QString &stagingFolder)
{
    const TUser &settings = UserSettings();
    TIconChoice icons;
    icons.loadingIcon = settings.loadingIcon;
    icons.applicationIcon = settings.applicationIcon;
    icons.thumbnailIcon = settings.thumbnailIcon;
    icons.createThumbnail = settings.createThumbnail;
    CopyIcons(icons, stagingFolder);
}
