#pragma once

#include "model/imageinfopool.h"

#include <QString>
#include <QStringList>
#include <functional>

class TUser;

// Magazine packages (".amp"): a flat zip of a project file and every file it
// refers to, each stored under its bare file name.

// Gives the replacement for one stored file path of a magazine.
using TFilePathMapper = std::function<QString(const QString &path)>;

// Hands every local file path the magazine stores to the mapper, in the
// order a package lists the files, and stores what it returns: per page its
// picture, its PDF (pages shown from a PDF), its audio and its objects'
// files (pictures, local audio and video, GIFs followed by their frames);
// then the cover picture and the launcher icons. Web addresses are left alone.
void MapProjectFiles(TUser &user, const TImageInfoList &pages, const TFilePathMapper &mapper);

// Writes the package of the saved project file: the project and every
// existing file it refers to. Files of the same name from different folders
// all travel, the later ones renamed, and the project file inside the package
// names each file by its name in the package. The package is replaced only
// once it was written completely. Throws TError saying what failed.
void WriteProjectPackage(const QString &packagePath, const QString &projectFile,
                         const TUser &current);

// Answers a yes/no question put to the user.
using TAskUser = std::function<bool(const QString &question)>;

struct TPackageImport
{
    // The project file now in the magazine's folder; empty when the user
    // declined to replace an existing folder.
    QString projectFile;
    QString folder;
    // Stored paths that named no file of the package and were cleared.
    QStringList clearedPaths;
};

// The magazine folder a package is unpacked into: the folder below
// magazinesFolder named after the package's file title.
QString PackageTargetFolder(const QString &packagePath, const QString &magazinesFolder);

// Unpacks the package into its folder below magazinesFolder. Every entry
// name is checked before anything is written; the entries are extracted next
// to the target, the project inside is rewritten to refer only to the files
// that came with it, and only then an existing folder of that name is
// replaced, when ask agrees. Paths of key stores and the app file are the
// importer's own (taken from current). Throws TError saying what failed;
// nothing is left behind then.
TPackageImport ImportProjectPackage(const QString &packagePath, const QString &magazinesFolder,
                                    const TUser &current, const TAskUser &ask);

// The project file of the folder: the last "*.xml" file by name; empty text
// when there is none or the folder is missing.
QString FindProjectFile(const QString &folder);

// Why an entry name cannot be unpacked as a file of its own, or empty text
// when it can.
QString EntryNameProblem(const QString &name);
