#pragma once

#include "model/imageinfopool.h"

// Has the PDF reader write the app's search data, searchFile ("search.xml"
// in the package's assets): per page its typed search text and, for a page
// from a PDF, the PDF page's own text. When the reader fails, no searchFile
// is left (the app then searches nothing); the build goes on either way.
// Throws TError only when the request file cannot be written.
void WriteSearchText(const TImageInfoPool &pages, const QString &searchFile);
