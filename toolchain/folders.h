#pragma once

#include <QString>

// Folders the program works in. Every folder is returned with a trailing
// separator so that callers can append file names directly.

// The folder of the running executable: Tools/, Resources/, Language/ and
// default_cover.png live there.
QString GetProgramFolder();

// The user's documents folder + "korvane/Vellumet/".
QString GetUserDataFolder();

// The system temporary folder.
QString GetTempFolder();

// The path with exactly one trailing separator added when it has none; empty stays empty.
QString IncludeBackslash(const QString &path);

// The path with one trailing separator removed when present.
QString ExcludeBackslash(const QString &path);
