#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: every reader under test takes a file, so each
// input is written to a file in a folder private to this process. The
// temporary folder and HOME point there too, so nothing a reader does on
// the way reaches the user's files.
namespace fuzzinput {

// The private folder, with trailing separator; made on first use.
QString Folder();

// Writes the input to Folder() + name and returns that path.
QString WriteInput(const QString &name, const uint8_t *data, size_t size);

// Stops the run as a finding: an input broke a promise of the reader.
[[noreturn]] void Finding(const char *what);

} // namespace fuzzinput

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
