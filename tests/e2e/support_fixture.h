#pragma once

#include <QString>

// Magazines made on the spot for the end-to-end builds, so no page file has
// to live in the repository.
enum TFixtureKind
{
    // Picture pages in JPEG and PNG, a PDF kept as PDF (two pages, with a
    // link to its second page, a web link and real text), page audio, every
    // kind of page object, a cover and custom properties.
    fk_Full,
    // Two picture pages and nothing else.
    fk_PicturesOnly,
    // Many A4-sized JPEG pages of realistic size, for timing builds.
    fk_Benchmark
};

struct TFixtureOptions
{
    TFixtureKind kind = fk_Full;
    int pageCount = 200;          // fk_Benchmark only
    int targetPageBytes = 300000; // fk_Benchmark only: roughly this size per page
};

// Names the full fixture uses, checked by the tests.
namespace fixture {
inline const char *const kApplicationName = "Harbour Notes";
inline const char *const kPackagePrefix = "com.korvane .magazine"; // the blank must go
inline const char *const kPackageName = "harbournotes";
inline const int kVersionCode = 7;
inline const char *const kVersionName = "1.7 beta";
inline const char *const kPdfText = "Lighthouse keeper";
inline const char *const kWebLink = "https://example.org/harbour";
inline const char *const kWebAudio = "https://example.org/sounds/waves.mp3";
} // namespace fixture

// Writes the magazine's files and its project file into folder; returns the
// project file's path. Throws std::runtime_error when a file cannot be made
// (Ghostscript missing, for example).
QString MakeFixtureMagazine(const QString &folder, const TFixtureOptions &options = {});

// A small uncompressed WAV file of silence.
QByteArray MakeSilentWav(int milliseconds);
// A two-frame animated GIF of size x size pixels.
QByteArray MakeTwoFrameGif(int size);
