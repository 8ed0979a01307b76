#pragma once

#include "toolchain/apperror.h"

#include <QString>
#include <QStringList>
#include <QTemporaryFile>

// The app file a build writes and the files it writes on the way there.

// Throws TError when the destination cannot take the app: it is a folder,
// or it is one of the files the build reads (inputs, compared as files, so
// another spelling or a hard link of an input counts too).
void CheckDestinationFile(const QString &destination, const QStringList &inputs = {});

// Makes the destination's folder when missing and proves that a file can be
// created there; throws TError saying why not.
void CheckDestinationWritable(const QString &destination);

// The error for a file or folder that cannot be written, with the system's
// reason.
TError CannotWrite(const QString &path, const QString &reason);

// Throws the "cannot be written" error for path when its disk has less
// room left than needed bytes; a failing tool's own words are no help then.
void ThrowIfNoRoomFor(const QString &path, qint64 needed);

// A file of its own beside the destination, with a unique hidden name:
// tools write their output there, and only a complete result replaces the
// destination, by one rename. Removed when dropped without that.
class TSideFile
{
public:
    explicit TSideFile(const QString &destination);
    TSideFile(const TSideFile &) = delete;
    TSideFile &operator=(const TSideFile &) = delete;

    QString path() const;
    // Renames the file over the destination; throws TError when that fails,
    // leaving the destination as it was.
    void ReplaceDestination();

private:
    QString fDestination;
    QTemporaryFile fFile;
};
