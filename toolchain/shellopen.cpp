/*
 * Hands a target to the desktop. Text with a URL scheme goes to openUrl. An executable file with
 * parameters is started detached. Any other path is opened as a local file, with a relative path
 * resolved against the program folder.
 */
#include "toolchain/shellopen.h"

#include "toolchain/folders.h"
#include "toolchain/process.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {

// "https://...", "mailto:..." and the like; a Windows drive letter is not a scheme.
bool HasUrlScheme(const QString &target)
{
    // The scheme needs two or more characters before the colon, so "C:" fails and "https:"
    // matches.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

} // namespace

bool ShellOpen(const QString &target, const QString &parameters)
{
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (HasUrlScheme(trimmed))
        return QDesktopServices::openUrl(QUrl(trimmed));

    // An absolute target comes back unchanged.
    const QString path = QDir(GetProgramFolder()).absoluteFilePath(trimmed);
    const QFileInfo info(path);
    // An executable without parameters falls through to openUrl below.
    if (info.isFile() && info.isExecutable() && !parameters.trimmed().isEmpty())
        return RunDetached(path, QProcess::splitCommand(parameters)) != -1;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
