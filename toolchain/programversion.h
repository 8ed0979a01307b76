#pragma once

#include <QString>

// The version of the running program.
struct TVersionNumbers
{
    int majorVersion = 0;
    int minorVersion = 0;
    int release = 0;
    int build = 0;
    bool preRelease = false;
};

// The version numbers the program was built with.
TVersionNumbers GetFileVersionNumbers();

// "major.minor.release " followed by "Beta" for a pre-release build; the
// build number is not shown.
QString GetVersionString();

// The same text for any version numbers; "INVALID" for numbers that are no version.
QString FormatVersionString(const TVersionNumbers &version);
