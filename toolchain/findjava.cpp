/*
 * Decides whether a usable Java runtime exists. FindJava first runs the FindJava.jar probe through
 * RunJavaTool, and searches folders on disk only when that throws. A launcher found on disk is
 * handed to SetJavaJarCommand before it is returned. CheckJavaRuntime turns the answer into a
 * go-or-stop decision with the message table entries to show.
 */
#include "toolchain/findjava.h"

#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"
#include "toolchain/javatools.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const int kJavaMissingEntry = 72;
const int kJavaDownloadEntry = 73;

QString javaLauncherName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("java.exe");
#else
    return QStringLiteral("java");
#endif
}

// Only runtimeFolder/bin/java counts, and it must be an executable file. The path comes back with
// native separators.
QString launcherIn(const QString &runtimeFolder)
{
    const QString launcher =
        QDir(runtimeFolder).filePath(QStringLiteral("bin/") + javaLauncherName());
    const QFileInfo info(launcher);
    if (info.isFile() && info.isExecutable())
        return QDir::toNativeSeparators(launcher);
    return QString();
}

} // namespace

QStringList JavaSearchFolders()
{
#ifdef Q_OS_WIN
    // The 32-bit program-files folder first, then the same path without " (x86)".
    const QString x86 = QString::fromLocal8Bit(qgetenv("ProgramFiles(x86)"));
    const QString plain = QString::fromLocal8Bit(qgetenv("ProgramFiles"));
    QStringList folders;
    // Unset variables and duplicates are dropped, so when both variables name the same folder it
    // is searched once.
    for (const QString &folder : {x86, plain})
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
    return folders;
#else
    return {QStringLiteral("/usr/lib/jvm"), QStringLiteral("/usr/java"), QStringLiteral("/opt")};
#endif
}

QString FindJreInFolder(const QString &base)
{
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return QString();
    const QDir java(QDir(base).filePath(QStringLiteral("Java")));
    if (!java.exists())
        return QString();
    const QStringList entries =
        java.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        // The match ignores case, so "jre7" and "JRE-x" both qualify. A runtime without a working
        // launcher is passed over for the next one.
        if (!entry.toLower().contains(QLatin1String("jre")))
            continue;
        const QString launcher = launcherIn(java.filePath(entry));
        if (!launcher.isEmpty())
            return launcher;
    }
    return QString();
}

QString FindJavaInRuntimeFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    const QDir dir(folder);
    QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Descending natural order tries the highest-numbered name first: "jdk-11" comes before
    // "jdk-9", because 11 is compared as a number.
    std::sort(entries.begin(), entries.end(),
              [](const QString &a, const QString &b) { return CompareNatural(a, b) > 0; });
    for (const QString &entry : entries) {
        const QString launcher = launcherIn(dir.filePath(entry));
        if (!launcher.isEmpty())
            return launcher;
    }
    return QString();
}

QString FindJava(const QString &toolsFolder, const QStringList &searchFolders)
{
    try {
        const QString output = RunJavaTool(QStringLiteral("FindJava.jar"), {}, toolsFolder).output;
        // Any other output from the probe, even empty output, counts as a runtime that started and
        // can be used.
        if (output.contains(QLatin1String("UnsupportedClassVersionError")))
            return QString::fromLatin1(kNeedJre6Up);
        return QString();
    } catch (const TError &) {
        // No runtime could be started: look for one on disk.
    }
    for (const QString &folder : searchFolders) {
        QString launcher = FindJreInFolder(folder);
#ifndef Q_OS_WIN
        // Runtime folders such as /usr/lib/jvm/<name> are tried only outside Windows. On Windows
        // only the Java\*jre* layout is searched.
        if (launcher.isEmpty())
            launcher = FindJavaInRuntimeFolder(folder);
#endif
        if (!launcher.isEmpty()) {
            SetJavaJarCommand(launcher);
            return launcher;
        }
    }
    return QString::fromLatin1(kJavaNotExists);
}

QString FindJava()
{
    return FindJava(GetToolsFolder(), JavaSearchFolders());
}

TJavaCheck CheckJavaRuntime(const QString &toolsFolder, const QStringList &searchFolders)
{
    TJavaCheck check;
    check.findResult = FindJava(toolsFolder, searchFolders);
    // Empty text (the probe ran) and a launcher path both count as usable, and the two entries
    // then stay 0.
    check.usable = check.findResult != QLatin1String(kJavaNotExists) &&
                   check.findResult != QLatin1String(kNeedJre6Up);
    if (!check.usable) {
        check.messageEntry = kJavaMissingEntry;
        check.addressEntry = kJavaDownloadEntry;
    }
    return check;
}

TJavaCheck CheckJavaRuntime()
{
    return CheckJavaRuntime(GetToolsFolder(), JavaSearchFolders());
}
