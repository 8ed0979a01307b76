/*
 * Helpers for a magazine's life: clock-based ids spelled in letters, the identity a new magazine
 * starts with, renaming inside a saved project file, and the name shown for a project.
 */
#include "app/lifecycle.h"

#include "persist/user.h"
#include "persist/xmlhelper.h"
#include "toolchain/folders.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

QString NumberToLetters(qint64 n)
{
    QString letters;
    while (n > 0) {
        // For n = 28: (27 % 26) gives 'B' and n becomes 1, then (0 % 26) gives 'A', so the result
        // is "AB".
        letters.prepend(QChar(u'A' + int((n - 1) % 26)));
        n = (n - 1) / 26;
    }
    return letters;
}

QString MakeUniqueId()
{
    const QDateTime now = QDateTime::currentDateTime();
    // Day 1 is 1 January of year 1.
    const qint64 day = now.date().toJulianDay() - QDate(1, 1, 1).toJulianDay() + 1;
    const qint64 msecs = now.time().msecsSinceStartOfDay();
    // Cut to 32 bits. A value that comes out as zero or below adds no letters.
    const qint32 ticks = qint32(QDeadlineTimer::current().deadline());
    return NumberToLetters(day) + NumberToLetters(msecs) + NumberToLetters(ticks);
}

void ApplyNewMagazineDefaults(TUser &settings)
{
    settings.ApplicationName = QStringLiteral("New magazine");
    settings.PackagePrefix = QStringLiteral("com.korvane.magazine");
    // A fresh id on each call, so two new magazines get different package names.
    settings.packageName = MakeUniqueId();
    settings.VersionCode = 1;
    settings.VersionName = QStringLiteral("1.0");
    settings.coverPath = GetProgramFolder() + QStringLiteral("default_cover.png");
    settings.SaveConfigs();
}

void RenameInProjectFile(const QString &projectPath, const QString &applicationName)
{
    TXmlHelper xml(projectPath, xhm_read_file);
    const QDomElement config = xml.RootNode().firstChildElement(QStringLiteral("config"));
    const QDomElement name = config.firstChildElement(QStringLiteral("ApplicationName"));
    // Nothing is saved when either element is missing.
    if (config.isNull() || name.isNull())
        return;
    xml.ChangeValue(name, applicationName);
    xml.SaveToFile(projectPath);
}

QString ProjectDisplayName(const QString &projectPath)
{
    if (projectPath.trimmed().isEmpty())
        return QStringLiteral("New magazine");
    return QFileInfo(projectPath).fileName();
}
