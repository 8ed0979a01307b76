#pragma once

#include "model/customcontent.h"
#include "model/imageinfopool.h"
#include "persist/projectfile.h"

#include <memory>

class TUser;

// A project file read completely into objects of its own, so that the open
// magazine is replaced only once the whole file has loaded.
struct TStagedProject
{
    // The settings the magazine would have: a copy of the current settings
    // with the file's values read over it. Bound to no file.
    std::unique_ptr<TUser> settings;
    // The file's custom properties; meaningful only when hasCover is set.
    TCustomContent custom;
    // The file's pages in order; the pool owns them until they are taken.
    std::unique_ptr<TImageInfoPool> pages;
    bool hasCover = false;
};

// Reads the project file without touching the current settings, custom list
// or page pool. Throws TError as LoadProjectFile does; nothing read is kept
// then.
TStagedProject StageProjectFile(const QString &path, const TUser &current,
                                const TProjectLoadProgress &progress = {});

// Copies every property of one settings object into another.
void CopyUserSettings(const TUser &from, TUser &to);
