#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

typedef struct zip zip_t;
typedef struct zip_source zip_source_t;

// Writes a new zip archive; nothing is on disk until Close succeeds, and an
// archive never closed is discarded.
class TZipWriter
{
public:
    explicit TZipWriter(const QString &path);
    ~TZipWriter();
    TZipWriter(const TZipWriter &) = delete;
    TZipWriter &operator=(const TZipWriter &) = delete;

    bool isOpen() const { return fArchive != nullptr; }

    // A folder entry; name ends with "/".
    bool AddFolder(const QString &name);
    // The file is read only when the archive is closed.
    bool AddFile(const QString &name, const QString &path, bool compressed);
    bool AddData(const QString &name, const QByteArray &data, bool compressed);
    bool Close();

private:
    // Adds the source as the entry name, taking it over even on failure.
    bool AddSource(const QString &name, zip_source_t *source, bool compressed);

    zip_t *fArchive = nullptr;
    // Data handed to AddData, kept until the archive is written.
    QList<QByteArray> fBuffers;
};
