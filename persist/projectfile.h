#pragma once

#include "model/imageinfopool.h"

#include <QString>
#include <functional>

class TUser;
class TCustomContent;

// Called while a project loads, before each page is looked at: position
// counted from 1 and the number of pages in the file.
using TProjectLoadProgress = std::function<void(int position, int count)>;

// Writes the magazine to a project file: identity and build settings and the
// cover and reader strings from the settings object, the custom properties,
// and the pages in the order given with their objects (objects flagged
// deleted are left out).
//
// Returns false when the document could not be built; nothing is written
// then. Throws TError when the complete document could not be written; the
// previous file at the path is kept in both cases.
bool SaveProjectFile(const QString &path, const TUser &user, const TCustomContent &custom,
                     const TImageInfoList &pages);

// What a load found besides the pages.
struct TProjectLoadResult
{
    // The file had a "cover" element, so the cover settings and the custom
    // properties were replaced; without one they keep their values.
    bool hasCover = false;
    // Pages left out because their picture was found nowhere: position in
    // the file (from 1) and the picture path after the lookup.
    struct TMissingPage
    {
        int position = 0;
        QString picture;
    };
    QList<TMissingPage> missingPages;
};

// Reads a project file into the settings object, the custom properties and
// the pool; the caller empties the pool first. Relative stored paths are
// taken from the project file's folder; stored paths that no longer exist are
// looked for by file name in that folder. Pages whose picture cannot be found
// are dropped and listed in the result.
//
// Throws TError when the file is missing, not a project file, or holds a
// required value that is absent or malformed; whatever was read before the
// error stays applied (settings, pages already put into the pool).
TProjectLoadResult LoadProjectFile(const QString &path, TUser &user, TCustomContent &custom,
                                   TImageInfoPool &pool, const TProjectLoadProgress &progress = {});

// The stored path itself when it is empty or an existing absolute path; a
// relative one taken from the project folder when it exists there; otherwise
// the project folder followed by the stored path's file name.
// Both separators count, so paths written on another system are found too.
QString ResolveProjectPath(const QString &storedPath, const QString &projectFolder);
