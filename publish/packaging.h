#pragma once

#include <QString>

// Packs the staging folder into the app's zip archive, written inside the
// staging folder under the destination's file name. Entry names are relative
// to the staging folder with "/" separators and every folder, empty ones
// included, has its own entry. Top-level files but "resources.arsc" and
// everything below "assets" are deflated; "resources.arsc" and everything in
// other folders ("res", "lib") is stored, as the platform reads those
// straight from the archive. Also creates the
// destination's folder. Returns the archive's path, or empty text when no
// archive exists afterwards.
QString ZipStagingFolder(const QString &stagingFolder, const QString &destination);
