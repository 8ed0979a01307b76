/*
 * Builds the program's working folder paths, each with native separators and a trailing separator,
 * plus the helpers that add or strip that separator.
 */
#include "toolchain/folders.h"

#include "toolchain/apperror.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

static bool endsWithSeparator(const QString &path)
{
    // '/' is accepted on every platform, because Qt paths use it even on Windows.
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator());
}

QString IncludeBackslash(const QString &path)
{
    // Empty stays empty, so a missing folder never turns into the root.
    if (path.isEmpty() || endsWithSeparator(path))
        return path;
    return path + QDir::separator();
}

QString ExcludeBackslash(const QString &path)
{
    // Only one separator is removed: "C:/a//" gives "C:/a/", and "/" gives empty text.
    if (endsWithSeparator(path))
        return path.left(path.size() - 1);
    return path;
}

QString GetProgramFolder()
{
    return IncludeBackslash(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
}

QString GetUserDataFolder()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    return IncludeBackslash(
        QDir::toNativeSeparators(documents + QStringLiteral("/korvane/Vellumet")));
}

QString GetTempFolder()
{
    return IncludeBackslash(QDir::toNativeSeparators(QDir::tempPath()));
}

QString GetPrivateTempFolder()
{
    // Made once, on first use from whichever thread; removed at exit.
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vellumet-XXXXXX"));
    // The static is made only once, so after a failed creation every later call throws again.
    if (!folder.isValid())
        throw TError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(QDir::tempPath()),
                                                  folder.errorString()));
    return IncludeBackslash(QDir::toNativeSeparators(folder.path()));
}
