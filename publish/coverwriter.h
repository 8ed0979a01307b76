#pragma once

#include "model/coverconfig.h"

#include <QString>

// Writes the reader app's configuration "cover.xml" (coverXmlFile) and, when
// the app opens with a cover, the cover picture as "cover.png" beside it.
// Throws TError when the cover picture is missing (message table entry 93),
// cannot be made (entry 132) or the file cannot be written; "cover.xml" is
// then not written.
void WriteCoverConfig(const TCoverConfig &config, const QString &coverXmlFile);
