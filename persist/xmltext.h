#pragma once

#include <QString>

// The text without the characters XML 1.0 cannot carry (control codes other
// than tab and line breaks, unpaired surrogates, U+FFFE and U+FFFF). One of
// them makes a whole file unreadable for an XML reader, and text pasted by a
// user or extracted from a PDF can hold them.
QString XmlSafeText(const QString &text);
