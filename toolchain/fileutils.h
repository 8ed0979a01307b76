#pragma once

#include <QString>

// File names, folder trees and extension checks. A folder argument may be
// given with or without its trailing separator.

// The file name without folder and without its last extension:
// "/a/report.final.pdf" gives "report.final".
QString ExtractFileTitle(const QString &path);

// The last extension of the file name, dot included, in lower case: ".jpg";
// empty when the name has none.
QString LowerFileExt(const QString &path);

// True for every picture format the page import reads.
bool IsImageFile(const QString &path);

// True for the picture formats a folder import or a drop takes as pages:
// .jpg, .jpeg, .gif and .png.
bool IsPageImageFile(const QString &path);

// Compares names with their numbers as numbers: "page2" before "page10";
// equal names up to case and leading zeros fall back to a plain comparison.
int CompareNatural(const QString &a, const QString &b,
                   Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);

// The text without the characters a file name cannot hold: / \ : * ? " < > |
QString RemoveInvalidFileNameChars(const QString &text);

// Deletes the folder with everything in it. Stops at the first entry that
// cannot be deleted; true only when the folder itself is gone. A symbolic link
// is removed as a link: the folder it points to is never entered.
bool DeleteFolder(const QString &folder);

// Copies the source tree into the target, creating the target when missing.
// Files at the top level of the target are merged: existing ones are
// replaced, others stay. Sub-folders are replaced whole. Entries named ".svn"
// are skipped at every level. Stops at the first failure and returns false.
// A source that does not exist leaves the (created) target empty and gives true.
// On failure, failure (when given) receives the path and the system's reason.
bool CopyFolder(const QString &source, const QString &target, QString *failure = nullptr);

// True when the folder is missing or holds no file directly (sub-folders do
// not count).
bool IsFolderEmpty(const QString &folder);

// The number of files (not sub-folders) directly in the folder whose names
// end in the extension, given with or without its dot; letter case is ignored.
int CountFilesWithExt(const QString &folder, const QString &ext);
