#pragma once

#include <QStringList>

// Sorts paths the way a reader counts: "page2" before "page10", letters
// without regard to case.
void NaturalSort(QStringList &paths);

// The page pictures directly in the folder (sub-folders are not entered),
// in natural order.
QStringList ListFolderImages(const QString &folder);

// The page pictures among dropped items, in drop order: a picture file as it
// is, a folder as ListFolderImages lists it; everything else is left out.
QStringList DroppedPageImages(const QStringList &paths);
