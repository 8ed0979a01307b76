#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// An SDK folder whose platform-tools/adb is a small script that answers as
// the real bridge does, steered by environment variables the test sets:
//   FAKE_ADB_DEVICES  what "adb devices" prints (printf escapes: \r \n \t)
//   FAKE_ADB_INSTALL  what an installation prints
//   FAKE_ADB_EXIT     an installation's exit code (default 0)
//   FAKE_ADB_SLEEP    seconds any call waits before it answers
//   FAKE_ADB_LOG      a file each call's arguments are appended to, one line
// Returns the SDK folder, empty when the script cannot be written.
inline QString MakeFakeAdbSdk(const QString &folder)
{
    const QString tools = QDir(folder).filePath(QStringLiteral("platform-tools"));
    if (!QDir().mkpath(tools))
        return QString();
    QFile script(QDir(tools).filePath(QStringLiteral("adb")));
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    script.write(R"(#!/bin/sh
[ -n "$FAKE_ADB_LOG" ] && echo "$*" >> "$FAKE_ADB_LOG"
[ -n "$FAKE_ADB_SLEEP" ] && sleep "$FAKE_ADB_SLEEP"
case "$1" in
devices)
    printf "$FAKE_ADB_DEVICES"
    exit 0 ;;
-s)
    printf "$FAKE_ADB_INSTALL"
    exit "${FAKE_ADB_EXIT:-0}" ;;
esac
echo "adb: unknown command $1" >&2
exit 1
)");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup);
    return folder;
}

// The "adb devices" heading the real bridge prints first.
inline const char *const kAdbHeading = "List of devices attached";
