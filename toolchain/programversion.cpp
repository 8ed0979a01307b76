/*
 * Builds the version text from the numbers compiled in from the version header, giving "INVALID"
 * when any part lies outside 0 to 65535.
 */
#include "toolchain/programversion.h"

#include "version.h"

namespace {

// Each part of a version number is 16 bits wide.
const int kMaxVersionPart = 0xFFFF;

bool IsVersionPart(int value)
{
    return value >= 0 && value <= kMaxVersionPart;
}

} // namespace

TVersionNumbers GetFileVersionNumbers()
{
    TVersionNumbers version;
    version.majorVersion = VELLUMET_VERSION_MAJOR;
    version.minorVersion = VELLUMET_VERSION_MINOR;
    version.release = VELLUMET_VERSION_PATCH;
#ifdef VELLUMET_VERSION_BUILD
    // Without a build number defined, build stays 0.
    version.build = VELLUMET_VERSION_BUILD;
#endif
    version.preRelease = VELLUMET_PRERELEASE != 0;
    return version;
}

QString GetVersionString()
{
    return FormatVersionString(GetFileVersionNumbers());
}

QString FormatVersionString(const TVersionNumbers &version)
{
    // The build number is checked though never shown: build 70000 gives "INVALID".
    if (!IsVersionPart(version.majorVersion) || !IsVersionPart(version.minorVersion) ||
        !IsVersionPart(version.release) || !IsVersionPart(version.build))
        return QStringLiteral("INVALID");
    // Example: 2, 5, 1 gives "2.5.1 " with its trailing blank, or "2.5.1 Beta" for a pre-release.
    QString text = QStringLiteral("%1.%2.%3 ")
                       .arg(version.majorVersion)
                       .arg(version.minorVersion)
                       .arg(version.release);
    if (version.preRelease)
        text += QStringLiteral("Beta");
    return text;
}
