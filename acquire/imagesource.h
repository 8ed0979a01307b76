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

class TImageInfo;

// A new page record for a picture being added. A page of a PDF (pdfFile not
// empty) refers to the PDF with its page index, shown as the picture or, for
// resourceType 1, rendered by the app; any other picture refers to itself.
TImageInfo *NewPageRecord(const QString &image, int resourceType = 0,
                          const QString &pdfFile = QString(), int pdfIndex = 0);
