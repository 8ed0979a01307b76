#include "publish/packaging.h"

#include "publish/zipwriter.h"
#include "toolchain/folders.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCompressedFolder = QStringLiteral("assets");
// Android 11 and newer refuse to install an app whose resource table is
// compressed (or not 4-byte aligned): the system maps it straight from the
// package.
const QString kStoredTopLevelFile = QStringLiteral("resources.arsc");

const QDir::Filters kEveryEntry =
    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

bool AddTree(TZipWriter &zip, const QString &folder, const QString &entryPrefix, bool compressed)
{
    if (!zip.AddFolder(entryPrefix))
        return false;
    const QFileInfoList entries = QDir(folder).entryInfoList(kEveryEntry, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entryPrefix + entry.fileName();
        if (entry.isDir()) {
            // A linked folder could lead back into the tree.
            if (entry.isSymLink())
                continue;
            if (!AddTree(zip, entry.filePath(), name + QLatin1Char('/'), compressed))
                return false;
        } else if (entry.isFile()) {
            if (!zip.AddFile(name, entry.filePath(), compressed))
                return false;
        }
    }
    return true;
}

// The archive itself, or the temporary file it is written through
// (its name followed by a dot and six characters).
bool IsArchiveFile(const QString &name, const QString &archiveName)
{
    if (name == archiveName)
        return true;
    return name.size() == archiveName.size() + 7 && name.startsWith(archiveName) &&
           name.at(archiveName.size()) == QLatin1Char('.');
}

} // namespace

QString ZipStagingFolder(const QString &stagingFolder, const QString &destination)
{
    const QString staging = IncludeBackslash(stagingFolder);
    const QString archiveName = QFileInfo(destination).fileName();
    const QString archive = staging + archiveName;
    if (QFileInfo(staging).isDir()) {
        QFile::remove(archive);
        TZipWriter zip(archive);
        bool complete = zip.isOpen();
        const QFileInfoList entries =
            complete ? QDir(staging).entryInfoList(kEveryEntry, QDir::Name) : QFileInfoList();
        for (const QFileInfo &entry : entries) {
            if (!complete)
                break;
            // The archive is written into the folder it packs: neither it nor
            // the temporary file it is written through may become an entry.
            if (IsArchiveFile(entry.fileName(), archiveName))
                continue;
            if (entry.isDir() && !entry.isSymLink())
                complete = AddTree(zip, entry.filePath(), entry.fileName() + QLatin1Char('/'),
                                   entry.fileName() == kCompressedFolder);
            else if (entry.isFile())
                complete = zip.AddFile(entry.fileName(), entry.filePath(),
                                       entry.fileName() != kStoredTopLevelFile);
        }
        // A half-made archive must not be taken for the package.
        if (complete)
            complete = zip.Close();
        if (!complete)
            QFile::remove(archive);
    }
    QDir().mkpath(QFileInfo(destination).absolutePath());
    return QFileInfo::exists(archive) ? archive : QString();
}
