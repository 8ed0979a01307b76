/*
 * Helpers for the publish tests that build a test picture, write it through Qt's image writers,
 * point TMPDIR at a chosen folder, fill message table entries with formats that keep every
 * argument visible, and flatten an XML file into comparable lines. The functions share no state.
 * UseTemporaryFolder changes the process environment, so it affects any later code that reads
 * TMPDIR.
 */
#include "support_assetfixture.h"

#include "persist/messagetable.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QXmlStreamReader>

namespace assetfixture {

QImage MakePicture(const QSize &size)
{
    // RGB32 has no alpha channel, so every pixel written below is opaque.
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(200, 30, 30));
    gradient.setColorAt(1, QColor(30, 30, 200));
    painter.fillRect(picture.rect(), gradient);
    // White bar a quarter in from the left and top, half as wide and an eighth as high; a 400x400
    // picture gets the rect (100, 100, 200, 50).
    painter.fillRect(
        QRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 8), Qt::white);
    painter.setPen(QPen(Qt::black, qMax(1, size.width() / 200)));
    // Vertical lines in the lower half, spaced width/40 apart but never closer than 4; 400 wide
    // gives a step of 10 and 40 lines.
    for (int x = 0; x < size.width(); x += qMax(4, size.width() / 40))
        painter.drawLine(x, size.height() / 2, x, size.height());
    // Ends painting before the image is returned, while the painter still refers to it.
    painter.end();
    return picture;
}

bool WritePicture(const QString &path, const QImage &picture, int quality)
{
    QImageWriter writer(path);
    writer.setQuality(quality);
    // No format is set, so QImageWriter picks it from the path's suffix.
    return writer.write(picture);
}

void UseTemporaryFolder(const QString &folder)
{
    qputenv("TMPDIR", folder.toLocal8Bit());
}

void LoadTestMessages()
{
    SetMessageTableEntry(93, QStringLiteral("missing: %s"));
    // arg fills only %1 with the entry's own number, e.g. 94 becomes "94 failed: %s -> %s (%d)",
    // and leaves the printf-style placeholders for the code under test.
    for (int entry : {94, 119, 125, 132, 136, 139})
        SetMessageTableEntry(entry, QStringLiteral("%1 failed: %s -> %s (%d)").arg(entry));
}

QStringList FlattenXml(const QString &file)
{
    QFile in(file);
    // A missing file gives one marker line rather than an empty list, so a comparison shows why it
    // failed.
    if (!in.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    QXmlStreamReader xml(&in);
    QStringList path;
    QStringList out;
    QString text;
    bool hasValue = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            path << xml.name().toString();
            text.clear();
            hasValue = false;
            // Attribute lines are written at the start tag, so they come before the element's own
            // value line and its children's lines.
            for (const QXmlStreamAttribute &a : xml.attributes())
                out << path.join(QLatin1Char('/')) + QLatin1Char('@') + a.name().toString() +
                           QLatin1Char('=') + a.value().toString();
        } else if (xml.isCDATA() || (xml.isCharacters() && !xml.isWhitespace())) {
            // Text split over several character or CDATA pieces is joined; whitespace-only text is
            // skipped and sets no value.
            text += xml.text();
            hasValue = true;
        } else if (xml.isEndElement()) {
            // The value line is written at the end tag, after any lines of child elements.
            if (hasValue)
                out << path.join(QLatin1Char('/')) + QLatin1Char('=') + text;
            // Reset so that the enclosing element's end tag does not repeat this element's line.
            hasValue = false;
            path.removeLast();
        }
    }
    // A parse error becomes the last line, so it shows in any comparison of the output.
    if (xml.hasError())
        out << QStringLiteral("<error> ") + xml.errorString();
    return out;
}

} // namespace assetfixture
