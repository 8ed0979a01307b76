/*
 * Builds fixture magazines on disk: seeded page pictures, silent WAV audio, a two-frame GIF and a
 * PDF made by Ghostscript, plus a project XML that lists them. MakeFixtureMagazine creates the
 * folder and passes it to MakeFull, MakePicturesOnly or MakeBenchmark according to options.kind.
 * Each of these writes its media files and builds the project in memory through one
 * TProjectWriter, in a fixed order: config, cover, then an images element with one page per
 * picture. It saves the project file last and returns its path. Errors found while making the
 * folder, writing a file or running gs go through Fail, which throws std::runtime_error, so a
 * build stops at the first failure and keeps the files already written.
 */
#include "support_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace {

// Every failure in this file ends here; the exception leaves MakeFixtureMagazine, and files
// written before it stay in the folder.
void Fail(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

// A failed open and a short write both throw, with the path and the file's error text.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        Fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
}

// A page-like picture: a tinted background, a few blocks and stripes, so
// thumbnails and pages differ from each other.
QImage DrawPage(int width, int height, int seed)
{
    // DrawScannedPage relies on this format when it reads and writes the scan lines as QRgb
    // values.
    QImage image(width, height, QImage::Format_RGB32);
    // The generator depends only on seed, so a given seed draws the same picture on every run.
    QRandomGenerator random(quint32(seed) * 7919u + 17u);
    image.fill(QColor::fromHsv(int(random.bounded(360)), 40, 245));
    QPainter painter(&image);
    for (int i = 0; i < 12; ++i) {
        // Twelve rectangles at random corners, up to half the width and an eighth of the height;
        // the +1 keeps each at least one pixel, and the painter clips any part past the edge.
        painter.fillRect(int(random.bounded(width)), int(random.bounded(height)),
                         int(random.bounded(width / 2)) + 1, int(random.bounded(height / 8)) + 1,
                         QColor::fromHsv(int(random.bounded(360)), 160, 200));
    }
    painter.end();
    return image;
}

void SavePicture(const QImage &image, const QString &path, const char *format, int quality = 85)
{
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        Fail(QStringLiteral("%1: %2").arg(path, writer.errorString()));
}

// Text lines of a picture the size of a printed page; the noise stands in
// for the grain of a scanned page, which is what makes such pages large.
QImage DrawScannedPage(int width, int height, int seed, int noise)
{
    QImage image = DrawPage(width, height, seed);
    // A second generator, seeded with seed + 1, makes the grain separately from the draws in
    // DrawPage.
    QRandomGenerator random(quint32(seed) + 1u);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Text rows are the first 18 pixel rows of each 54-row band, kept 150 rows from top and
        // bottom: y = 162 and y = 170 give band 9, which is 0 modulo 3, so both are text; y = 180
        // gives 10 and is not.
        const bool textRow = (y / 18) % 3 == 0 && y > 150 && y < height - 150;
        for (int x = 0; x < width; ++x) {
            // The grain is uniform in [-noise, noise]: with noise 6, bounded(13) gives 0 to 12,
            // minus 6.
            int shade = int(random.bounded(noise * 2 + 1)) - noise;
            // Inside the 120-pixel side margins, text rows are darkened by 120 except every fifth
            // 9-pixel cell; the y / 18 term moves those gaps from one text band to the next, so
            // the breaks look like spaces between words.
            if (textRow && x > 120 && x < width - 120 && ((x / 9 + y / 18) % 5) != 0)
                shade -= 120;
            const QRgb p = line[x];
            // Clamping each channel to 0..255 stops dark text plus negative grain from wrapping
            // around.
            line[x] = qRgb(qBound(0, qRed(p) + shade, 255), qBound(0, qGreen(p) + shade, 255),
                           qBound(0, qBlue(p) + shade, 255));
        }
    }
    return image;
}

// Encodes into memory so MakeBenchmark can measure a page's compressed size without writing a
// file; a failed encode is not reported and returns whatever bytes were written.
QByteArray JpegBytes(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// Two pages of real text, a link from the first to the second page and a
// web link, made by Ghostscript from PostScript so the file is a genuine PDF.
void MakePdf(const QString &folder, const QString &pdfPath)
{
    // The PostScript source is written next to the PDF and removed only after gs succeeds; a
    // failure throws first and leaves it behind.
    const QString ps = folder + QStringLiteral("/source.ps");
    // The fixture text and web link go unescaped between PostScript parentheses, so they must not
    // hold unbalanced parentheses or backslashes; page one gets two pdfmark links, one to page 2
    // and one URI action.
    const QByteArray program =
        QByteArrayLiteral("%!PS\n"
                          "<< /PageSize [612 792] >> setpagedevice\n"
                          "/Helvetica findfont 24 scalefont setfont\n"
                          "72 700 moveto (") +
        QByteArray(fixture::kPdfText) +
        QByteArrayLiteral(
            ") show\n"
            "72 610 moveto (Go to the tides) show\n"
            "[ /Rect [72 600 300 630] /Border [0 0 0] /Page 2 /View [/XYZ null null null]"
            " /Subtype /Link /ANN pdfmark\n"
            "72 510 moveto (Visit the harbour) show\n"
            "[ /Rect [72 500 300 530] /Border [0 0 0] /Action << /Subtype /URI /URI (") +
        QByteArray(fixture::kWebLink) +
        QByteArrayLiteral(") >> /Subtype /Link /ANN pdfmark\n"
                          "showpage\n"
                          "/Helvetica findfont 24 scalefont setfont\n"
                          "72 700 moveto (Tide tables for spring) show\n"
                          "showpage\n");
    WriteBytes(ps, program);
    QProcess gs;
    // -dBATCH with -dNOPAUSE makes gs exit when done instead of waiting for input, and -dSAFER
    // restricts the file access the PostScript program gets.
    gs.start(QStringLiteral("gs"),
             {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
              QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pdfwrite"),
              QStringLiteral("-sOutputFile=") + pdfPath, ps});
    // Success needs all three: gs finished within 60 seconds, exited with 0 and left the output
    // file; its stderr goes into the error text.
    if (!gs.waitForFinished(60000) || gs.exitCode() != 0 || !QFile::exists(pdfPath))
        Fail(QStringLiteral("Ghostscript could not make %1: %2")
                 .arg(pdfPath, QString::fromLocal8Bit(gs.readAllStandardError())));
    QFile::remove(ps);
}

// Writes the project file in its documented form, independently of the
// program's own writer.
class TProjectWriter
{
public:
    // The constructor opens the document and the project root and Finish closes them, so each
    // Start must be matched by End before Finish.
    explicit TProjectWriter(QByteArray *out) : fXml(out)
    {
        fXml.setAutoFormatting(true);
        fXml.writeStartDocument(QStringLiteral("1.0"));
        fXml.writeStartElement(QStringLiteral("project"));
    }
    // Values are written as CDATA, so text such as "Fair winds & <calm> seas" is kept without
    // entity escaping; attributes, by contrast, are escaped by the writer.
    void Value(const QString &name, const QString &value)
    {
        fXml.writeStartElement(name);
        fXml.writeCDATA(value);
        fXml.writeEndElement();
    }
    void Start(const QString &name) { fXml.writeStartElement(name); }
    void End() { fXml.writeEndElement(); }
    void Attribute(const QString &name, const QString &value) { fXml.writeAttribute(name, value); }
    void Content(const QString &value) { fXml.writeCDATA(value); }
    void Finish()
    {
        fXml.writeEndElement();
        fXml.writeEndDocument();
    }

private:
    QXmlStreamWriter fXml;
};

// One page object: type is written as embeddedType and also sets its position in WritePage;
// content is used for every type except 5, which writes frames instead.
struct TObjectSpec
{
    int type;
    QList<QPair<QString, QString>> attributes; // after the common ones
    QString content;
    QStringList frames;
};

// Fills the config block from the fixture constants and leaves the icon and key store entries
// empty.
void WriteConfig(TProjectWriter &w, const QString &name)
{
    w.Start(QStringLiteral("config"));
    w.Value(QStringLiteral("ApplicationName"), name);
    w.Value(QStringLiteral("VersionCode"), QString::number(fixture::kVersionCode));
    w.Value(QStringLiteral("VersionName"), QString::fromLatin1(fixture::kVersionName));
    w.Value(QStringLiteral("packageName"), QString::fromLatin1(fixture::kPackageName));
    w.Value(QStringLiteral("PackagePrefix"), QString::fromLatin1(fixture::kPackagePrefix));
    w.Value(QStringLiteral("LoadingIcon"), QString());
    w.Value(QStringLiteral("ApplicationIcon"), QString());
    w.Value(QStringLiteral("ThumbnailIcon"), QString());
    w.Value(QStringLiteral("CreateThumbnail"), QStringLiteral("0"));
    w.Value(QStringLiteral("magazineType"), QStringLiteral("0"));
    w.Value(QStringLiteral("keyStorePath"), QString());
    w.Value(QStringLiteral("newKeyStorePath"), QString());
    w.Value(QStringLiteral("apkPath"), QString());
    w.Value(QStringLiteral("admobPublishId"), QString());
    w.Value(QStringLiteral("textDirection"), QStringLiteral("0"));
    w.End();
}

void WriteCover(TProjectWriter &w, const QString &coverPath, bool full)
{
    w.Start(QStringLiteral("cover"));
    // Only the full fixture turns addCover on and adds custom properties; otherwise custom is
    // written as an empty element.
    w.Value(QStringLiteral("addCover"), full ? QStringLiteral("True") : QStringLiteral("False"));
    w.Value(QStringLiteral("showAuthor"), QStringLiteral("True"));
    w.Value(QStringLiteral("showBlog"), QStringLiteral("False"));
    w.Value(QStringLiteral("showContact"), QStringLiteral("True"));
    w.Value(QStringLiteral("coverImage"), coverPath);
    w.Value(QStringLiteral("lockOrientation"), QStringLiteral("True"));
    w.Value(QStringLiteral("orientationType"), QStringLiteral("1"));
    w.Value(QStringLiteral("needAudio"), QStringLiteral("true"));
    w.Start(QStringLiteral("international"));
    const char *const strings[] = {
        "start",     "ok",       "cancel",      "return",       "cover",    "author",
        "blog",      "contact",  "website",     "description",  "bookmark", "addbookmark",
        "firstpage", "lastpage", "bitmapoom",   "nextnotready", "error",    "inputnumber",
        "nosdcard",  "nonumber", "delbookmark", "needtitle"};
    // Each international string is written as an element, empty except start, which gets "Begin".
    for (const char *name : strings)
        w.Value(QString::fromLatin1(name), QString::fromLatin1(name) == QLatin1String("start")
                                               ? QStringLiteral("Begin")
                                               : QString());
    w.End();
    w.Value(QStringLiteral("author"), QStringLiteral("Ada Quill"));
    w.Value(QStringLiteral("website"), QStringLiteral("https://example.org"));
    w.Value(QStringLiteral("description"), QStringLiteral("Notes<br>from the harbour"));
    w.Start(QStringLiteral("custom"));
    if (full) {
        w.Start(QStringLiteral("property"));
        w.Attribute(QStringLiteral("key"), QStringLiteral("issue"));
        w.Attribute(QStringLiteral("value"), QStringLiteral("3"));
        w.End();
        w.Start(QStringLiteral("property"));
        w.Attribute(QStringLiteral("key"), QStringLiteral("season"));
        w.Attribute(QStringLiteral("value"), QStringLiteral("spring & summer"));
        w.End();
    }
    w.End();
    w.Value(QStringLiteral("blogurl"), QStringLiteral("https://example.org/blog"));
    w.Value(QStringLiteral("contactemail"), QStringLiteral("ada@example.org"));
    w.End();
}

// Writes one image element: the picture to show, its type, its source file and index in that
// source, the page audio, the search text and the page's objects.
void WritePage(TProjectWriter &w, const QString &picture, int type, const QString &source,
               int index, const QString &audio, const QString &searchText,
               const QList<TObjectSpec> &objects)
{
    w.Start(QStringLiteral("image"));
    w.Attribute(QStringLiteral("imageShow"), picture);
    w.Attribute(QStringLiteral("imageType"), QString::number(type));
    w.Attribute(QStringLiteral("imageSource"), source);
    w.Attribute(QStringLiteral("imageIndex"), QString::number(index));
    w.Attribute(QStringLiteral("imageAudio"), audio);
    w.Value(QStringLiteral("searchText"), searchText);
    w.Start(QStringLiteral("embeddeds"));
    for (const TObjectSpec &object : objects) {
        w.Start(QStringLiteral("embedded"));
        w.Attribute(QStringLiteral("embeddedType"), QString::number(object.type));
        w.Attribute(QStringLiteral("parent_width"), QStringLiteral("400.00"));
        w.Attribute(QStringLiteral("parent_height"), QStringLiteral("560.00"));
        // Each object gets its own place so the ratios differ.
        const int n = object.type;
        w.Attribute(QStringLiteral("left"), QString::number(20 + 40 * n) + QStringLiteral(".00"));
        w.Attribute(QStringLiteral("top"), QString::number(28 + 56 * n) + QStringLiteral(".50"));
        w.Attribute(QStringLiteral("width"), QStringLiteral("100.00"));
        w.Attribute(QStringLiteral("height"), QStringLiteral("70.00"));
        w.Attribute(QStringLiteral("transparency"), QString::number(100 - 10 * n));
        for (const auto &attribute : object.attributes)
            w.Attribute(attribute.first, attribute.second);
        // Type 5 carries its frames as child elements; every other type stores content as CDATA,
        // even when it is empty.
        if (object.type == 5) {
            w.Start(QStringLiteral("frames"));
            for (const QString &frame : object.frames)
                w.Value(QStringLiteral("frame"), frame);
            w.End();
        } else {
            w.Content(object.content);
        }
        w.End();
    }
    w.End();
    w.End();
}

QString MakeFull(const QDir &dir)
{
    const QString page1 = dir.filePath(QStringLiteral("page1.jpg"));
    const QString page2 = dir.filePath(QStringLiteral("page2.png"));
    const QString pdf = dir.filePath(QStringLiteral("tides.pdf"));
    const QString pdfPage1 = dir.filePath(QStringLiteral("tides_1.jpg"));
    const QString pdfPage2 = dir.filePath(QStringLiteral("tides_2.jpg"));
    const QString audio = dir.filePath(QStringLiteral("waves.wav"));
    const QString objectPicture = dir.filePath(QStringLiteral("buoy.png"));
    const QString objectAudio = dir.filePath(QStringLiteral("bell.wav"));
    const QString video = dir.filePath(QStringLiteral("gulls.mp4"));
    const QString gif = dir.filePath(QStringLiteral("flag.gif"));
    const QString cover = dir.filePath(QStringLiteral("front.jpg"));

    // Each picture has its own seed, so no two look the same; the PDF page pictures are 306 by
    // 396, half of the 612 by 792 page set in MakePdf.
    SavePicture(DrawPage(400, 560, 1), page1, "jpeg");
    SavePicture(DrawPage(400, 560, 2), page2, "png");
    SavePicture(DrawPage(306, 396, 3), pdfPage1, "jpeg");
    SavePicture(DrawPage(306, 396, 4), pdfPage2, "jpeg");
    SavePicture(DrawPage(64, 64, 5), objectPicture, "png");
    SavePicture(DrawPage(300, 420, 6), cover, "jpeg");
    WriteBytes(audio, MakeSilentWav(300));
    WriteBytes(objectAudio, MakeSilentWav(120));
    WriteBytes(video, QByteArrayLiteral("\0\0\0\x18"
                                        "ftypmp42 not really a film"));
    WriteBytes(gif, MakeTwoFrameGif(8));
    // gs is looked up on the PATH; without it Fail throws and no project file is written.
    MakePdf(dir.absolutePath(), pdf);

    QByteArray bytes;
    TProjectWriter w(&bytes);
    WriteConfig(w, QString::fromLatin1(fixture::kApplicationName));
    WriteCover(w, cover, true);
    w.Start(QStringLiteral("images"));
    // At least one object of each type from 0 to 5, with two variants each of types 0, 2 and 3.
    const QList<TObjectSpec> objects = {
        {0, {{"linkType", "0"}}, "2", {}},
        {0, {{"linkType", "1"}}, QString::fromLatin1(fixture::kWebLink), {}},
        {1,
         {{"fontType", "2"},
          {"fontSize", "8.50"},
          {"fontColor", "255"},
          {"bold", "True"},
          {"italic", "False"},
          {"underline", "True"},
          {"fillBackground", "True"},
          {"backgroundColor", "16777215"}},
         "Fair winds & <calm> seas",
         {}},
        {2, {{"imageSource", objectPicture}, {"clickType", "1"}}, "https://example.org/buoys", {}},
        {2, {{"imageSource", ""}, {"clickType", "-1"}}, "", {}},
        {3, {{"resourceType", "0"}}, objectAudio, {}},
        {3, {{"resourceType", "1"}}, QString::fromLatin1(fixture::kWebAudio), {}},
        {4, {{"resourceType", "0"}}, video, {}},
        {5, {{"resourceFile", gif}, {"interval", "150"}}, QString(), {}},
    };
    // Page one carries the audio and all objects, with search text containing a CRLF break; both
    // PDF pages are type 1, point at the same PDF and use indexes 0 and 1.
    WritePage(w, page1, 0, page1, 0, audio, QStringLiteral("harbour lights\r\nfog horn"), objects);
    WritePage(w, page2, 0, page2, 0, QString(), QString(), {});
    WritePage(w, pdfPage1, 1, pdf, 0, QString(), QString(), {});
    WritePage(w, pdfPage2, 1, pdf, 1, QString(), QStringLiteral("spring tides"), {});
    w.End();
    w.Finish();
    const QString project = dir.filePath(QStringLiteral("harbour.xml"));
    WriteBytes(project, bytes);
    return project;
}

QString MakePicturesOnly(const QDir &dir)
{
    const QString page1 = dir.filePath(QStringLiteral("one.jpg"));
    const QString page2 = dir.filePath(QStringLiteral("two.png"));
    SavePicture(DrawPage(400, 560, 11), page1, "jpeg");
    SavePicture(DrawPage(400, 560, 12), page2, "png");
    QByteArray bytes;
    TProjectWriter w(&bytes);
    WriteConfig(w, QStringLiteral("Plain Pages"));
    WriteCover(w, QString(), false);
    w.Start(QStringLiteral("images"));
    WritePage(w, page1, 0, page1, 0, QString(), QString(), {});
    WritePage(w, page2, 0, page2, 0, QString(), QString(), {});
    w.End();
    w.Finish();
    const QString project = dir.filePath(QStringLiteral("plain.xml"));
    WriteBytes(project, bytes);
    return project;
}

QString MakeBenchmark(const QDir &dir, const TFixtureOptions &options)
{
    const int width = 1654;
    const int height = 2339;
    // Find the grain that gives pages of about the wanted size once, on the
    // first page, then use it for all.
    int noise = 6;
    // Up to six trials on page 0, aiming within 10% of targetPageBytes: with the default of 300000
    // the window is 270000 to 330000. A page that is too large cuts noise by a third (6 to 4,
    // never below 1); a page that is too small raises it by half plus one (6 to 10). After the
    // sixth trial the last adjusted value is used without being measured.
    for (int attempt = 0; attempt < 6; ++attempt) {
        const qsizetype size = JpegBytes(DrawScannedPage(width, height, 0, noise), 80).size();
        if (size > options.targetPageBytes * 11 / 10)
            noise = qMax(1, noise * 2 / 3);
        else if (size < options.targetPageBytes * 9 / 10)
            noise = noise * 3 / 2 + 1;
        else
            break;
    }
    QByteArray bytes;
    TProjectWriter w(&bytes);
    WriteConfig(w, QStringLiteral("Benchmark Magazine"));
    WriteCover(w, QString(), false);
    w.Start(QStringLiteral("images"));
    // Pages are numbered from 1 with three-digit names such as page007.jpg; a pageCount of 0 or
    // less writes no pages.
    for (int i = 1; i <= options.pageCount; ++i) {
        const QString page =
            dir.filePath(QStringLiteral("page%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        WriteBytes(page, JpegBytes(DrawScannedPage(width, height, i, noise), 80));
        WritePage(w, page, 0, page, 0, QString(), QStringLiteral("page %1").arg(i), {});
    }
    w.End();
    w.Finish();
    const QString project = dir.filePath(QStringLiteral("benchmark.xml"));
    WriteBytes(project, bytes);
    return project;
}

// Appends the low size bytes of value, least significant first: 0x1234 with size 2 appends 0x34,
// then 0x12.
void PutLe(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

QByteArray MakeSilentWav(int milliseconds)
{
    const quint32 rate = 8000;
    // Eight-bit mono at 8000 Hz uses one byte per sample, so 300 ms gives 2400 samples, 2400 data
    // bytes and a RIFF size of 36 + 2400 = 2436.
    const quint32 samples = rate * quint32(milliseconds) / 1000;
    QByteArray wav("RIFF");
    PutLe(wav, 36 + samples, 4);
    wav.append("WAVEfmt ");
    PutLe(wav, 16, 4);
    PutLe(wav, 1, 2); // PCM
    PutLe(wav, 1, 2); // mono
    PutLe(wav, rate, 4);
    PutLe(wav, rate, 4); // bytes per second
    PutLe(wav, 1, 2);    // block align
    PutLe(wav, 8, 2);    // bits per sample
    wav.append("data");
    PutLe(wav, samples, 4);
    // 0x80 is the midpoint of unsigned 8-bit PCM, so every sample is silence.
    wav.append(QByteArray(int(samples), char(0x80)));
    return wav;
}

QByteArray MakeTwoFrameGif(int size)
{
    QByteArray gif("GIF89a");
    PutLe(gif, quint32(size), 2);
    PutLe(gif, quint32(size), 2);
    gif.append(char(0xF1)); // global colour table of 4 entries
    gif.append(char(0));
    gif.append(char(0));
    gif.append(QByteArray::fromHex("ff0000"
                                   "0000ff"
                                   "ffffff"
                                   "000000"));
    gif.append(QByteArray::fromHex("21ff0b") + "NETSCAPE2.0" +
               QByteArray::fromHex("03010000"
                                   "00"));
    for (int frame = 0; frame < 2; ++frame) {
        gif.append(QByteArray::fromHex("21f904"
                                       "000a00"
                                       "0000")); // 100 ms
        gif.append(char(0x2C));
        PutLe(gif, 0, 2);
        PutLe(gif, 0, 2);
        PutLe(gif, quint32(size), 2);
        PutLe(gif, quint32(size), 2);
        gif.append(char(0));
        // LZW with a clear code before every pixel keeps every code 3 bits
        // wide, which makes the encoder trivial.
        const int minimumCodeSize = 2;
        const int clear = 4;
        const int end = 5;
        // Each pixel is a clear code followed by the frame number as its colour index, so frame 0
        // uses index 0 and frame 1 index 1; one end code closes the stream.
        QList<int> codes;
        for (int p = 0; p < size * size; ++p) {
            codes << clear << frame;
        }
        codes << end;
        QByteArray data;
        quint32 buffer = 0;
        int bits = 0;
        // Codes are packed least significant bit first, and each full byte is emitted as it fills:
        // for size 8 that is 64 * 2 + 1 = 129 codes, or 387 bits, giving 48 bytes plus 3 leftover
        // bits that go out in one padded byte, 49 in all.
        for (int code : codes) {
            buffer |= quint32(code) << bits;
            bits += 3;
            while (bits >= 8) {
                data.append(char(buffer & 0xff));
                buffer >>= 8;
                bits -= 8;
            }
        }
        if (bits > 0)
            data.append(char(buffer & 0xff));
        gif.append(char(minimumCodeSize));
        // The data is cut into sub-blocks of at most 255 bytes, each preceded by its length, and a
        // zero-length block ends the frame's data.
        for (int at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        gif.append(char(0));
    }
    gif.append(char(0x3B));
    return gif;
}

QString MakeFixtureMagazine(const QString &folder, const TFixtureOptions &options)
{
    QDir dir(folder);
    // mkpath creates the folder with any missing parents and also succeeds when it already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        Fail(QStringLiteral("%1: the folder cannot be created").arg(folder));
    switch (options.kind) {
    case fk_Full:
        return MakeFull(dir);
    case fk_PicturesOnly:
        return MakePicturesOnly(dir);
    case fk_Benchmark:
        return MakeBenchmark(dir, options);
    }
    // Reached only for a kind outside the three enum values, and then no project is made.
    return QString();
}
