// Packs a staging folder and signs and aligns the result exactly as the
// build does, printing how long each part took. Used by
// scripts/bench-signing.sh, which times the same work done by hand.
#include "publish/jarsigner.h"
#include "publish/packaging.h"
#include "toolchain/apperror.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The program name plus six values are required; a wrong count prints usage and exits with 2,
    // set apart from the 1 of a failed run.
    if (arguments.size() != 7) {
        err << "usage: " << arguments.value(0)
            << " STAGING DESTINATION STORE PASSWORD ALIAS SDK\n"
               "Writes DESTINATION.unsigned.apk (the packed archive) and DESTINATION.\n";
        return 2;
    }
    const QString staging = arguments.at(1);
    const QString destination = arguments.at(2);
    try {
        QElapsedTimer timer;
        timer.start();
        const QString archive = ZipStagingFolder(staging, destination);
        // Read before the check, so the packing time leaves out the copy below.
        const qint64 zipMs = timer.elapsed();
        if (archive.isEmpty())
            throw TError(QStringLiteral("no archive was written"));
        // QFile::copy refuses to overwrite, so a copy left by an earlier run is removed first.
        QFile::remove(destination + QStringLiteral(".unsigned.apk"));
        if (!QFile::copy(archive, destination + QStringLiteral(".unsigned.apk")))
            throw TError(QStringLiteral("the archive cannot be copied"));

        // Restarted so the signing time leaves out the copy of the unsigned archive.
        timer.restart();
        // Arguments 3 to 6 are STORE, PASSWORD, ALIAS and SDK; PASSWORD goes into both the second
        // and the fourth place.
        TJarSigner().signApkFile(arguments.at(3), arguments.at(4), arguments.at(5), arguments.at(4),
                                 archive, arguments.at(6), destination);
        const qint64 signMs = timer.elapsed();
        out << "zip_ms=" << zipMs << " sign_align_ms=" << signMs << "\n";
    } catch (const TError &error) {
        err << error.message() << "\n";
        return 1;
    }
    return 0;
}
