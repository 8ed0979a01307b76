#pragma once

#include <QString>
#include <QStringList>

// Finding the Android SDK's tools below the SDK folder the user set.

// The SDK's "build-tools" version folders, highest version first; folders
// without a version number (a system package's "debian", say) come last.
QStringList BuildToolsFolders(const QString &sdkRoot);

// The folders the aligner is looked for in, in order: the SDK folder's
// "tools" folder first, then the build-tools folders.
QStringList ZipalignFolders(const QString &sdkRoot);

// The aligner of the first of those folders that has one; empty when none has.
QString FindZipalign(const QString &sdkRoot);

// True for the aligners of build-tools folders, which can also put
// uncompressed native libraries on memory-page boundaries (-p); the
// aligner of the old "tools" folder predates that option.
bool ZipalignAlignsPages(const QString &aligner);

// The signer for the newer signature schemes: the SDK's build-tools folders
// first, then the system's search path. Empty when there is none.
QString FindApksigner(const QString &sdkRoot);
