/*
 * Gives every fuzz target one temporary folder per process, writes each input into it, and turns a
 * broken promise into an abort with a message on standard error. Folder points TMPDIR and HOME at
 * that folder the first time it is called.
 */
#include "fuzzinput.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzzinput {

QString Folder()
{
    // The lambda runs only once. The directory is never deleted, so it lasts for the whole
    // process.
    static QTemporaryDir *folder = [] {
        auto *dir = new QTemporaryDir;
        if (!dir->isValid())
            Finding("no temporary folder");
        qputenv("TMPDIR", dir->path().toLocal8Bit());
        qputenv("HOME", dir->path().toLocal8Bit());
        return dir;
    }();
    return folder->path() + QLatin1Char('/');
}

QString WriteInput(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = Folder() + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        Finding("the input cannot be written");
    return path;
}

void Finding(const char *what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    // Aborting ends the run as a crash, so the fuzzer keeps this input.
    std::abort();
}

} // namespace fuzzinput
