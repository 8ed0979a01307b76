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

// A folder below the temporary folder that belongs to this process alone:
// made on first use with a unique name and only the owner's access, removed
// with everything in it when the program ends. Working files that other
// programs or a second copy of this one must not see or replace go there.
// Throws TError when it cannot be made.
QString GetPrivateTempFolder();

// The path with exactly one trailing separator added when it has none; empty stays empty.
QString IncludeBackslash(const QString &path);

// The path with one trailing separator removed when present.
QString ExcludeBackslash(const QString &path);
