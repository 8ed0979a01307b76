#pragma once

#include "model/imageinfopool.h"
#include "publish/pageparamparser.h"

// The links drawn on the magazine's PDF pages, read by the PDF reader. Every
// page whose resourceFile is a PDF takes part, also a picture page rendered
// from one. A reader failure gives no links; the build goes on.
TLinkResponseList ParsePageLinks(const TImageInfoList &pages);

// The responses that belong to the page at that position, in response order.
TLinkResponseList LinksOfPage(const TLinkResponseList &responses, int pagePosition);

// True when the file name ends in ".pdf" in any letter case.
bool IsPdfFile(const QString &path);
