#include "toolchain/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

static bool endsWithSeparator(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator());
}

QString IncludeBackslash(const QString &path)
{
    if (path.isEmpty() || endsWithSeparator(path))
        return path;
    return path + QDir::separator();
}

QString ExcludeBackslash(const QString &path)
{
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
