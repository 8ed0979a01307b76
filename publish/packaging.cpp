#include "publish/packaging.h"

#include "toolchain/folders.h"

#include <QDir>
#include <QFileInfo>

#include <zip.h>

namespace {

const QString kCompressedFolder = QStringLiteral("assets");

class TZipWriter
{
public:
    explicit TZipWriter(const QString &path)
    {
        int error = 0;
        fArchive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    }
    ~TZipWriter()
    {
        if (fArchive)
            zip_discard(fArchive);
    }
    TZipWriter(const TZipWriter &) = delete;
    TZipWriter &operator=(const TZipWriter &) = delete;

    bool isOpen() const { return fArchive != nullptr; }

    bool AddFolder(const QString &name)
    {
        return zip_dir_add(fArchive, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8) >= 0;
    }

    bool AddFile(const QString &name, const QString &path, bool compressed)
    {
        // The file is read only when the archive is closed.
        zip_source_t *source =
            zip_source_file(fArchive, QFile::encodeName(path).constData(), 0, -1);
        if (!source)
            return false;
        const zip_int64_t index =
            zip_file_add(fArchive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        return zip_set_file_compression(fArchive, zip_uint64_t(index),
                                        compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0;
    }

    bool Close()
    {
        const bool closed = zip_close(fArchive) == 0;
        if (closed)
            fArchive = nullptr;
        return closed;
    }

private:
    zip_t *fArchive = nullptr;
};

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
                complete = zip.AddFile(entry.fileName(), entry.filePath(), true);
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
