/*
 * Checks a build's output path before the build and puts the finished result in place.
 * CheckDestinationFile rejects folders and paths that are the same file as an input.
 * CheckDestinationWritable creates the folder and probes it with a throwaway TSideFile, and
 * ThrowIfNoRoomFor checks free space. TSideFile creates a hidden temporary file beside the
 * destination for tools to fill, and ReplaceDestination renames it over the destination.
 */
#include "publish/destination.h"

#include "persist/messagetable.h"
#include "toolchain/apperror.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

const int kDestinationIsInputEntry = 145;
const int kDestinationIsFolderEntry = 146;
const int kCannotWriteEntry = 147;

// Room a file system keeps for itself beyond what a file needs.
const qint64 kSpareBytes = 1 << 20;

std::filesystem::path FsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool SameFile(const QString &a, const QString &b)
{
    std::error_code error;
    // A failed comparison, such as a path that does not exist, counts as a different file rather
    // than throwing.
    return std::filesystem::equivalent(FsPath(a), FsPath(b), error) && !error;
}

TError DestinationIsFolder(const QString &destination)
{
    return TError(FormatMessageOr(kDestinationIsFolderEntry, {destination},
                                  QStringLiteral("The destination %s is a folder.\nPlease choose a "
                                                 "file name for the app.")));
}

} // namespace

TError CannotWrite(const QString &path, const QString &reason)
{
    return TError(FormatMessageOr(kCannotWriteEntry, {QDir::toNativeSeparators(path), reason},
                                  QStringLiteral("%s cannot be written: %s.\nPlease choose a "
                                                 "folder you can write to, or free some space "
                                                 "on its disk.")));
}

void CheckDestinationFile(const QString &destination, const QStringList &inputs)
{
    if (QFileInfo(destination).isDir())
        throw DestinationIsFolder(destination);
    // A destination that does not exist yet cannot be an input, so the input check is skipped.
    if (!QFileInfo::exists(destination))
        return;
    for (const QString &input : inputs) {
        if (!input.isEmpty() && SameFile(destination, input))
            throw TError(FormatMessageOr(
                kDestinationIsInputEntry, {destination},
                QStringLiteral("The app file %s would replace one of the files the build reads."
                               "\nPlease choose another name or folder for the app.")));
    }
}

void CheckDestinationWritable(const QString &destination)
{
    const QString folder = QFileInfo(destination).absolutePath();
    errno = 0;
    if (!QDir().mkpath(folder)) {
        // mkpath can fail without setting errno; EACCES is reported in that case.
        const int code = errno != 0 ? errno : EACCES;
        throw CannotWrite(folder, QString::fromLocal8Bit(std::strerror(code)));
    }
    // The probe creates a side file and removes it on destruction, proving the folder accepts new
    // files.
    TSideFile probe(destination);
}

void ThrowIfNoRoomFor(const QString &path, qint64 needed)
{
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    // A disk whose information cannot be read skips the check; otherwise needing 5,000,000 bytes
    // requires at least 6,048,576 available.
    if (disk.isValid() && disk.bytesAvailable() < needed + kSpareBytes)
        throw CannotWrite(path, QString::fromLocal8Bit(std::strerror(ENOSPC)));
}

TSideFile::TSideFile(const QString &destination) : fDestination(destination)
{
    const QFileInfo info(destination);
    // The hidden name lies in the destination's own folder, so the later rename stays on one file
    // system; /out/mag.apk gives /out/.mag.apk.XXXXXX with the Xs made unique.
    fFile.setFileTemplate(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                          QStringLiteral(".XXXXXX"));
    errno = 0;
    if (!fFile.open()) {
        const int code = errno;
        throw CannotWrite(destination, code != 0 ? QString::fromLocal8Bit(std::strerror(code))
                                                 : fFile.errorString());
    }
    fFile.close();
}

QString TSideFile::path() const
{
    return QDir::toNativeSeparators(fFile.fileName());
}

void TSideFile::ReplaceDestination()
{
    // The side file was made for this user alone; the app is an ordinary
    // file, readable like the one it replaces.
    const QFileInfo old(fDestination);
    // QTemporaryFile creates the file for its owner only; it takes the old file's permissions, or
    // rw-r--r-- for a new one.
    fFile.setPermissions(old.exists() ? old.permissions()
                                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadGroup | QFileDevice::ReadOther);
    std::error_code error;
    std::filesystem::rename(FsPath(fFile.fileName()), FsPath(fDestination), error);
    if (error) {
        // A rename onto a folder fails, and that case gets the folder message instead of the
        // system's.
        if (QFileInfo(fDestination).isDir())
            throw DestinationIsFolder(fDestination);
        throw CannotWrite(fDestination, QString::fromStdString(error.message()));
    }
    // Auto-removal is turned off only after success, so a failed rename still deletes the side
    // file.
    fFile.setAutoRemove(false);
}
