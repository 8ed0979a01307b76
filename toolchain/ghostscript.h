#pragma once

#include <QString>

// Finding Ghostscript. An installation folder is one whose "bin" folder (or
// the folder itself, for a bare copy of the program) holds the console
// program "gs".

// The console program of the installation folder, or empty text when it has none.
QString GetGsConsoleExe(const QString &folder);

// The installation folder with the highest version below base + "gs", such
// as "gs10.02.1" (compared by its numbers, so "gs10.0" beats "gs9.56");
// folders without a readable version are never chosen. Empty when none.
QString FindGhostscriptInFolder(const QString &base);

// The installation folder of the "gs" found on the search path, otherwise
// the newest one below /opt and /usr/local; empty when there is none.
QString FindGhostscriptFolder();
