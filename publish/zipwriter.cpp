/*
 * Wraps a libzip archive. The Add methods queue entries, and zip_close in Close reads their
 * sources and writes the file. A failed open leaves the archive handle null.
 */
#include "publish/zipwriter.h"

#include <QFile>

#include <zip.h>

TZipWriter::TZipWriter(const QString &path)
{
    int error = 0;
    fArchive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
}

TZipWriter::~TZipWriter()
{
    if (fArchive)
        zip_discard(fArchive);
}

bool TZipWriter::AddFolder(const QString &name)
{
    return zip_dir_add(fArchive, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8) >= 0;
}

bool TZipWriter::AddSource(const QString &name, zip_source_t *source, bool compressed)
{
    if (!source)
        return false;
    const zip_int64_t index =
        zip_file_add(fArchive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    // On success the archive owns the source; on failure it is freed here.
    if (index < 0) {
        zip_source_free(source);
        return false;
    }
    return zip_set_file_compression(fArchive, zip_uint64_t(index),
                                    compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0;
}

bool TZipWriter::AddFile(const QString &name, const QString &path, bool compressed)
{
    return AddSource(name, zip_source_file(fArchive, QFile::encodeName(path).constData(), 0, -1),
                     compressed);
}

bool TZipWriter::AddData(const QString &name, const QByteArray &data, bool compressed)
{
    // zip_source_buffer refers to these bytes rather than copying them, so a copy stays in
    // fBuffers until Close writes them out.
    fBuffers.append(data);
    const QByteArray &kept = fBuffers.last();
    return AddSource(name,
                     zip_source_buffer(fArchive, kept.constData(), zip_uint64_t(kept.size()), 0),
                     compressed);
}

bool TZipWriter::Close()
{
    const bool closed = zip_close(fArchive) == 0;
    // After a failed close the handle stays set, so the destructor discards the archive.
    if (closed)
        fArchive = nullptr;
    return closed;
}
