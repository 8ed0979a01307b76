#pragma once

#include "model/imageinfopool.h"

// Makes sure every page can be built before any file is written: a picture
// page needs a picture that decodes, a PDF page a PDF that opens without a
// password and holds the page's index. Throws TError naming the first page
// (counted from 1) that cannot be used and its file.
void CheckPages(const TImageInfoList &pages);

// The message for a picture page whose picture cannot be used: page counted
// from 1.
QString PictureUnusableMessage(int page, const QString &picture);
