#pragma once

#include <QString>
#include <QStringList>

// Finding a Java runtime for the helper tools.

// Results of FindJava besides a runtime's path and the empty text.
inline const char *const kJavaNotExists = "JavaNotExists";
inline const char *const kNeedJre6Up = "NeedJre6Up";

// Folders searched, in this order, when no runtime is on the search path:
// the two program-files folders on Windows, the usual runtime folders elsewhere.
QStringList JavaSearchFolders();

// Probes the runtime of JavaJarCommand with FindJava.jar of toolsFolder.
// Returns empty text when it runs the probe, kNeedJre6Up when it is too old,
// the path of a runtime found in one of searchFolders when none could be
// started (JavaJarCommand then uses it; it is not probed), or kJavaNotExists.
QString FindJava(const QString &toolsFolder, const QStringList &searchFolders);
QString FindJava();

// The Java launcher of the first runtime below base + "Java" whose folder
// name holds "jre" (any letter case), in listing order; empty when none.
QString FindJreInFolder(const QString &base);

// The Java launcher of a runtime folder directly below folder, as system
// packages install them (folder/<runtime>/bin/java), highest version first;
// empty when none.
QString FindJavaInRuntimeFolder(const QString &folder);

// What the program does about Java at start: go on, or tell the user with
// message table entry messageEntry, open the address of entry addressEntry
// and end.
struct TJavaCheck
{
    bool usable = false;
    int messageEntry = 0;
    int addressEntry = 0;
    QString findResult; // what FindJava answered
};

TJavaCheck CheckJavaRuntime(const QString &toolsFolder, const QStringList &searchFolders);
TJavaCheck CheckJavaRuntime();
