#pragma once

#include "model/customcontent.h"

#include <QString>

// The file that keeps the custom properties from one run to the next: the
// per-user data folder + "custom.xml".
QString CustomFilePath();

// Reads and writes custom properties as a "customs" document with one
// "property" element (attributes "key" and "value") per pair.
class TCustomManager
{
public:
    // The pairs of the file, in document order; empty when the file does not
    // exist. Only "property" children of the root count, whatever the root is
    // called. An empty fileName means CustomFilePath(). Throws TError for a
    // file that is not well-formed XML.
    static TCustomContent LoadFromSingleFile(const QString &fileName = QString());
    // Writes the pairs, replacing the file. An empty content writes nothing
    // and leaves an existing file as it was. An empty fileName means
    // CustomFilePath(). Throws TError when the file cannot be written.
    static void SaveToSingleFile(const TCustomContent &customContent,
                                 const QString &fileName = QString());
};
