#pragma once

#include <QString>

#include <memory>

namespace Poppler {
class Document;
}

// The program's PDF reader. It answers the two questions the PDF import asks
// (does this password open the file, how many pages has it) and does the two
// jobs a build hands it through files: the links drawn on PDF pages and the
// text the reader app searches in. A file that is missing, damaged or locked
// by a password never raises: it answers no, or contributes nothing.

// The document opened with the password, tried as Latin-1 (older
// documents) and as UTF-8 (AES-256 ones), as user or owner password; null
// when it is missing, damaged or stays locked.
std::unique_ptr<Poppler::Document> PDF_OpenDocument(const QString &pdfFile,
                                                    const QString &password = QString());

// True when the document opens with the password; without one, true when it
// needs none. The password may be the user or the owner password.
bool PDF_CheckPassword(const QString &pdfFile, const QString &password = QString());

// The number of pages of the document opened with the password; -1 when it
// cannot be opened with it.
int PDF_GetPageCount(const QString &pdfFile, const QString &password = QString());

// Reads the link request file (root "pages"; one "page" per magazine page with
// the attributes "pageIndex", "pdfFile", "pdfIndex" from 0) and writes the
// response file: root "pages", one "page" per link with "pageIndex",
// "left", "top", "width", "height" (fractions of the shown page, top measured
// from its top edge, "." as decimal separator) and "linkType", the value as
// text. Type 0 jumps to a page of the same document, the value being its
// number from 1; type 1 opens the web address in the value. Links that lead
// anywhere else are left out. Returns true when the response file was
// written; on false no response file is left behind.
bool PDF_ParsePageLinks(const QString &requestFile, const QString &responseFile);

// Reads the search request file (root "pages"; per magazine page one "page"
// with "pdfFile" and "pdfIndex" and the typed search text as content) and
// writes searchFile: root "pages", per magazine page one "page" with "index"
// (its position from 0) whose content is the typed text followed, for a page
// from a PDF, by that page's own text. Returns true when the file was
// written.
bool PDF_ParseSearchText(const QString &requestFile, const QString &searchFile);
