/*
 * Locates a Ghostscript installation folder and its console program. The search path is tried
 * first, then versioned folders below /opt and /usr/local. A folder found below those bases is
 * accepted only when its console program is there.
 */
#include "toolchain/ghostscript.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVersionNumber>

namespace {

QString consoleName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("gswin64c.exe");
#else
    return QStringLiteral("gs");
#endif
}

bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString GetGsConsoleExe(const QString &folder)
{
    if (folder.isEmpty())
        return QString();
    const QDir dir(folder);
    // bin/ is tried before the folder itself, and the first executable file wins.
    for (const QString &candidate :
         {dir.filePath(QStringLiteral("bin/") + consoleName()), dir.filePath(consoleName())})
        if (isProgram(candidate))
            return QDir::toNativeSeparators(candidate);
    return QString();
}

QString FindGhostscriptInFolder(const QString &base)
{
    const QDir gs(QDir(base).filePath(QStringLiteral("gs")));
    if (base.isEmpty() || !gs.exists())
        return QString();
    QVersionNumber best;
    QString bestName;
    for (const QString &entry : gs.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString name = entry.toLower();
        if (!name.startsWith(QLatin1String("gs")))
            continue;
        // "gs9.56" becomes 9.56 and "gs10.02.1" becomes 10.2.1, while a name such as "gsview"
        // gives a null version and is skipped. The listing is sorted by name, and only a strictly
        // higher version replaces the best, so of two equal versions the first one listed is kept.
        const QVersionNumber version = QVersionNumber::fromString(name.mid(2));
        if (!version.isNull() && version > best) {
            best = version;
            bestName = entry;
        }
    }
    // The folder name keeps its original case; lower case was used only for the test.
    return bestName.isEmpty() ? QString() : QDir::toNativeSeparators(gs.filePath(bestName));
}

QString FindGhostscriptFolder()
{
    const QString onPath = QStandardPaths::findExecutable(consoleName());
    if (!onPath.isEmpty()) {
        QDir folder = QFileInfo(onPath).absoluteDir();
        // /usr/bin/gs belongs to the installation folder /usr.
        if (folder.dirName() == QLatin1String("bin"))
            folder.cdUp();
        return QDir::toNativeSeparators(folder.absolutePath());
    }
    for (const QString &base : {QStringLiteral("/opt"), QStringLiteral("/usr/local")}) {
        const QString found = FindGhostscriptInFolder(base);
        // A versioned folder without a console program is skipped, and the next base is tried.
        if (!GetGsConsoleExe(found).isEmpty())
            return found;
    }
    return QString();
}
