#pragma once

#include <QString>

class TUser;

// The letters "A".."Z" for n in bijective base 26: 1 is A, 26 Z, 27 AA.
// Zero or less gives empty text.
QString NumberToLetters(qint64 n);

// Letters taken from the clock (day number, milliseconds since midnight and
// the system tick count), so two calls a moment apart differ.
QString MakeUniqueId();

// The identity a new magazine starts with. Every other setting keeps its
// value, so author, reader strings and cover switches carry over.
void ApplyNewMagazineDefaults(TUser &settings);

// Replaces the "ApplicationName" value in the "config" element of a saved
// project file. A file without those elements is left untouched; a file that
// cannot be read throws TError.
void RenameInProjectFile(const QString &projectPath, const QString &applicationName);

// The name the save-changes question shows for the project file.
QString ProjectDisplayName(const QString &projectPath);
