#pragma once

#include <QString>

// Makes a PNG file from a picture file. When no decoder reads the source, its
// bytes are copied unchanged, so the file still arrives under the target
// name. A source and target that are the same file count as done. Throws
// TError (message table entry 93) when the source does not exist; otherwise
// returns whether the target was written.
bool ConvertToPng(const QString &source, const QString &target);
