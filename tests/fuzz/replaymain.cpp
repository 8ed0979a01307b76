// Feeds every file of the folders (or the files) named on the command line to
// the fuzz target once: the corpus as a regression test, without libFuzzer.
#include "fuzzinput.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

// Exits with 2 when there are no arguments, 1 when a file cannot be read or no input was found,
// and 0 after every input has run. A finding inside the target aborts before any of these.
int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER_OR_FILE...\n", argv[0]);
        return 2;
    }
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const QString start = QString::fromLocal8Bit(argv[i]);
        QStringList files;
        // A folder is walked with its subfolders and the list is sorted, so the replay order does
        // not depend on the directory listing. Any other argument is taken as a single file.
        if (QFileInfo(start).isDir()) {
            QDirIterator it(start, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
            files.sort();
        } else {
            files << start;
        }
        for (const QString &path : std::as_const(files)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s: cannot be read\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            // The path is printed before the input runs, so the last path printed names the input
            // that aborted.
            std::fprintf(stderr, "%s\n", qPrintable(path));
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()),
                                   size_t(bytes.size()));
            ++count;
        }
    }
    // An empty corpus counts as a failure, so a missing corpus cannot pass silently.
    if (count == 0) {
        std::fprintf(stderr, "no input found\n");
        return 1;
    }
    std::fprintf(stderr, "%d inputs replayed\n", count);
    return 0;
}
