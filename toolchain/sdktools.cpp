/*
 * Locates Android SDK command-line tools below a given SDK folder. BuildToolsFolders orders the
 * version subfolders of build-tools from newest to oldest. FindZipalign searches the old tools
 * folder and then those folders; FindApksigner searches those folders and then the search path.
 * executableIn accepts only an existing executable file. On Windows names get ".exe", except
 * apksigner, which gets ".bat".
 */
#include "toolchain/sdktools.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVersionNumber>

#include <algorithm>

namespace {

QString executableName(const QString &name)
{
#ifdef Q_OS_WIN
    if (name == QLatin1String("apksigner"))
        return name + QStringLiteral(".bat");
    return name + QStringLiteral(".exe");
#else
    return name;
#endif
}

QString executableIn(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(executableName(name));
    const QFileInfo info(path);
    // Native separators, whatever separators the folder came with.
    if (info.isFile() && info.isExecutable())
        return QDir::toNativeSeparators(path);
    return QString();
}

} // namespace

QStringList BuildToolsFolders(const QString &sdkRoot)
{
    if (sdkRoot.isEmpty())
        return {};
    const QDir buildTools(QDir(sdkRoot).filePath(QStringLiteral("build-tools")));
    if (!buildTools.exists())
        return {};
    QStringList names = buildTools.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // True when a goes first. "34.0.0" precedes "33.0.2", and a folder like "debian", whose text
    // yields no version, follows every numbered one.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        qsizetype suffixA = 0;
        qsizetype suffixB = 0;
        const QVersionNumber va = QVersionNumber::fromString(a, &suffixA);
        const QVersionNumber vb = QVersionNumber::fromString(b, &suffixB);
        if (va.isNull() != vb.isNull())
            return vb.isNull();
        const int order = QVersionNumber::compare(va, vb);
        if (order != 0)
            return order > 0;
        // "34.0.0" is a release, "34.0.0-rc1" a preview of it.
        if ((suffixA == a.size()) != (suffixB == b.size()))
            return suffixA == a.size();
        // Equal versions with suffixes fall back to reverse text order, "34.0.0-rc2" before
        // "34.0.0-rc1", so the order stays fixed.
        return a > b;
    });
    QStringList folders;
    for (const QString &name : names)
        folders << buildTools.filePath(name);
    return folders;
}

QStringList ZipalignFolders(const QString &sdkRoot)
{
    if (sdkRoot.isEmpty())
        return {};
    // Only this entry is converted here; executableIn converts the build-tools paths it returns.
    return QStringList{QDir::toNativeSeparators(QDir(sdkRoot).filePath(QStringLiteral("tools")))} +
           BuildToolsFolders(sdkRoot);
}

QString FindZipalign(const QString &sdkRoot)
{
    for (const QString &folder : ZipalignFolders(sdkRoot)) {
        const QString aligner = executableIn(folder, QStringLiteral("zipalign"));
        if (!aligner.isEmpty())
            return aligner;
    }
    return QString();
}

bool ZipalignAlignsPages(const QString &aligner)
{
    // Judged only by the containing folder's name: an aligner in any folder named "tools" counts
    // as the old kind.
    return QFileInfo(aligner).dir().dirName() != QLatin1String("tools");
}

QString FindApksigner(const QString &sdkRoot)
{
    for (const QString &folder : BuildToolsFolders(sdkRoot)) {
        const QString signer = executableIn(folder, QStringLiteral("apksigner"));
        if (!signer.isEmpty())
            return signer;
    }
    // The fallback may find a signer outside the SDK.
    return QStandardPaths::findExecutable(executableName(QStringLiteral("apksigner")));
}
