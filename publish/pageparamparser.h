#pragma once

#include <QList>
#include <QString>

// The files a build exchanges with the PDF reader (acquire/pdflib.h): the
// requests the build writes and the link response it reads back.

struct TLinkRequest
{
    int pageIndex = 0; // the page's position in the magazine, from 0
    QString pdfFile;
    int pdfIndex = 0; // the page's position in the PDF, from 0
};

struct TLinkResponse
{
    int pageIndex = 0;
    // Fractions of the page's width and height, top measured from the top.
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    // 0 jumps to the page of the same PDF whose number (from 1) linkValue
    // holds; other types are passed on to the app unchanged (1: web address).
    int linkType = 0;
    QString linkValue;
};

struct TSearchRequest
{
    QString searchText;
    QString pdfFile; // empty for a page that does not come from a PDF
    int pdfIndex = 0;
};

using TLinkRequestList = QList<TLinkRequest>;
using TLinkResponseList = QList<TLinkResponse>;
using TSearchRequestList = QList<TSearchRequest>;

// The folder the request and response files live in: the process's private
// temporary folder, removed when the program ends.
QString PdfRequestFolder();

// Replaces the file with a "pages" document of one empty "page" per request
// ("pageIndex", "pdfFile", "pdfIndex"), also when the list is empty. Throws
// TError when it cannot be written.
void WriteLinkRequests(const TLinkRequestList &list, const QString &fileName);

// The links of the response file in document order. A missing file, a
// malformed document or any value that does not convert gives no links at
// all: a build goes on without them.
TLinkResponseList ReadLinkResponses(const QString &fileName);

// Deletes the file, then writes one "page" per request ("pdfFile",
// "pdfIndex", the search text as content). An empty list writes no file.
// Throws TError when it cannot be written.
void WriteSearchRequests(const TSearchRequestList &list, const QString &fileName);

// A fraction of a page as the app reads it: rounded to six decimals and
// written with "." and exactly six decimals (0.5 gives "0.500000").
QString FormatRatio(double value);
