#pragma once

#include "model/imageinfopool.h"
#include "publish/imagelist.h"

#include <QString>

// Puts everything the app shows on its pages into the package's assets
// folder under fixed names (image<k><ext> or pdffile<n><ext>, audio<k><ext>,
// thumbnail<k>.png, embedded_image<k>_<m><ext> and the like, k and m counted
// from 1), writes the page list "images.xml" and drops the template's native
// libraries when no page needs the PDF renderer. Works on copies of the page
// records; the editor's records keep their paths. Throws TError at the first
// file that cannot be copied; "images.xml" is then not written.
void WritePageAssets(const TImageInfoPool &pages, const QString &assetsFolder,
                     const QString &publishId);
// The same with the settings given rather than read from the settings object.
void WritePageAssets(const TImageInfoPool &pages, const QString &assetsFolder,
                     const QString &publishId, const TPageAssetSettings &settings);

// Copies a file the app cannot do without, replacing the target. Throws TError
// (message table entry 93) when the source is missing; otherwise returns 0,
// or the system's error code when the copy failed.
int CopyAssetFile(const QString &source, const QString &target);

// Removes the package's "lib" folder, beside the assets folder, when no page
// is shown from a PDF: the native libraries serve only the PDF renderer.
void DropNativeLibs(const TImageInfoList &pages, const QString &assetsFolder);
