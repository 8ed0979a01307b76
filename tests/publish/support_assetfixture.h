#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// Pictures and settings shared by the tests of the build's asset writers.
namespace assetfixture {

// A picture with a colour gradient and a few sharp shapes, so that scaling
// faults show as wrong colours.
QImage MakePicture(const QSize &size);

// Writes the picture in the format the file name's extension names; false
// when it cannot be written.
bool WritePicture(const QString &path, const QImage &picture, int quality = 85);

// Points the temporary folder (where the PDF request files live) into folder,
// so no test writes to the machine's own.
void UseTemporaryFolder(const QString &folder);

// Message table texts that show every argument, so tests can check them.
void LoadTestMessages();

// An XML file as lines in document order: "path=value" for each element with
// text, "path@attribute=value" for each attribute, the path being the element
// names from the root joined by "/". Order and values are what the app reads.
QStringList FlattenXml(const QString &file);

} // namespace assetfixture
