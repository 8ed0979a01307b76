#pragma once

// Small PDF files written byte by byte, so the tests of the PDF reader and of
// the build steps that use it run on real documents without any binary in
// the repository. Header-only: the publish tests include it as well.

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QRectF>
#include <QString>

#include <utility>

namespace pdffixture {

// A link annotation. rect is in PDF user space (origin bottom left, points).
struct TLink
{
    enum TKind
    {
        lk_Page,      // /Dest to page target (1-based)
        lk_Named,     // /Dest by name, resolved through the catalogue's /Dests
        lk_Uri,       // /A /URI uri
        lk_OtherFile, // /A /GoToR into another document
        lk_Launch     // /A /Launch a program
    };
    TKind kind = lk_Uri;
    QRectF rect;
    int target = 1;
    QByteArray uri;
};

struct TPage
{
    double width = 600;
    double height = 800;
    int rotate = 0;
    // Each line is drawn in Helvetica, one below the other from the top left;
    // the bytes 1 and 2 come out of text extraction as U+0001 and U+001B.
    QList<QByteArray> lines;
    QList<TLink> links;
};

struct TDocument
{
    QList<TPage> pages;
    // Encrypted with the standard 40-bit handler when either is set.
    QByteArray userPassword;
    QByteArray ownerPassword;
    bool encrypted() const { return !userPassword.isEmpty() || !ownerPassword.isEmpty(); }
};

namespace detail {

inline QByteArray rc4(const QByteArray &key, const QByteArray &data)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xff;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), '\0');
    for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(data[n] ^ s[(s[i] + s[j]) & 0xff]);
    }
    return out;
}

inline QByteArray md5(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

inline QByteArray padded(const QByteArray &password)
{
    static const unsigned char padding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41,
                                              0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
                                              0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80,
                                              0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
    QByteArray out = password.left(32);
    out.append(reinterpret_cast<const char *>(padding), 32 - out.size());
    return out;
}

inline QByteArray literal(const QByteArray &text)
{
    QByteArray out = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

inline QByteArray num(double value)
{
    return QByteArray::number(value, 'f', 2);
}

// Revision 2 of the standard security handler: enough for a reader to ask
// for a password, and simple enough to write here.
struct TCrypt
{
    QByteArray key; // file key, empty when not encrypted
    QByteArray owner;
    QByteArray user;
    qint32 permissions = -4;
    QByteArray fileId = md5("vellumet fixture");

    explicit TCrypt(const TDocument &doc)
    {
        if (!doc.encrypted())
            return;
        const QByteArray ownerPassword =
            doc.ownerPassword.isEmpty() ? doc.userPassword : doc.ownerPassword;
        owner = rc4(md5(padded(ownerPassword)).left(5), padded(doc.userPassword));
        QByteArray seed = padded(doc.userPassword) + owner;
        for (int i = 0; i < 4; ++i)
            seed += static_cast<char>((permissions >> (8 * i)) & 0xff);
        seed += fileId;
        key = md5(seed).left(5);
        user = rc4(key, padded(QByteArray()));
    }

    QByteArray apply(int objectNumber, const QByteArray &data) const
    {
        if (key.isEmpty())
            return data;
        QByteArray objectKey = key;
        objectKey += static_cast<char>(objectNumber & 0xff);
        objectKey += static_cast<char>((objectNumber >> 8) & 0xff);
        objectKey += static_cast<char>((objectNumber >> 16) & 0xff);
        objectKey += QByteArray(2, '\0');
        return rc4(md5(objectKey).left(10), data);
    }

    QByteArray string(int objectNumber, const QByteArray &text) const
    {
        if (key.isEmpty())
            return literal(text);
        return "<" + apply(objectNumber, text).toHex() + ">";
    }
};

} // namespace detail

inline QByteArray MakePdf(const TDocument &doc)
{
    using namespace detail;
    const TCrypt crypt(doc);

    // Object numbers: 1 catalogue, 2 page tree, 3 font, then per page the
    // page, its contents and its annotations; the encryption dictionary last.
    QList<int> pageObject;
    int next = 4;
    for (const TPage &page : doc.pages) {
        pageObject.append(next);
        next += 2 + int(page.links.size());
    }
    const int toUnicodeObject = next;
    const int encryptObject = next + 1;

    QList<QByteArray> bodies(encryptObject + 1);
    QByteArray kids;
    for (int n : pageObject)
        kids += QByteArray::number(n) + " 0 R ";
    QByteArray dests;
    for (int i = 0; i < pageObject.size(); ++i)
        dests += "/P" + QByteArray::number(i + 1) + " [" + QByteArray::number(pageObject[i]) +
                 " 0 R /Fit] ";
    bodies[1] = "<< /Type /Catalog /Pages 2 0 R /Dests << " + dests + ">> >>";
    bodies[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " +
                QByteArray::number(doc.pages.size()) + " >>";
    bodies[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                "/Encoding /WinAnsiEncoding /ToUnicode " +
                QByteArray::number(toUnicodeObject) + " 0 R >>";
    // Codes 1 and 2 extract as the control characters U+0001 and U+001B, as
    // some real documents' maps make them do.
    const QByteArray cmap = crypt.apply(
        toUnicodeObject, "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                         "/CMapName /Fixture def 1 begincodespacerange <00> <FF> "
                         "endcodespacerange\n2 beginbfchar <01> <0001> <02> <001B> endbfchar\n"
                         "endcmap CMapName currentdict /CMap defineresource pop end end\n");
    bodies[toUnicodeObject] =
        "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream";

    for (int p = 0; p < doc.pages.size(); ++p) {
        const TPage &page = doc.pages[p];
        const int self = pageObject[p];
        QByteArray content = "BT /F1 20 Tf 24 TL 40 " + num(page.height - 60) + " Td\n";
        for (const QByteArray &line : page.lines)
            content += literal(line) + " Tj T*\n";
        content += "ET\n";
        content = crypt.apply(self + 1, content);
        bodies[self + 1] = "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" +
                           content + "\nendstream";

        QByteArray annots;
        for (int l = 0; l < page.links.size(); ++l) {
            const TLink &link = page.links[l];
            const int number = self + 2 + l;
            annots += QByteArray::number(number) + " 0 R ";
            QByteArray action;
            switch (link.kind) {
            case TLink::lk_Page:
                action = "/Dest [" + QByteArray::number(pageObject.value(link.target - 1, self)) +
                         " 0 R /XYZ null null null]";
                break;
            case TLink::lk_Named:
                action = "/Dest /P" + QByteArray::number(link.target);
                break;
            case TLink::lk_Uri:
                action = "/A << /S /URI /URI " + crypt.string(number, link.uri) + " >>";
                break;
            case TLink::lk_OtherFile:
                action =
                    "/A << /S /GoToR /F " + crypt.string(number, "other.pdf") + " /D [0 /Fit] >>";
                break;
            case TLink::lk_Launch:
                action = "/A << /S /Launch /F " + crypt.string(number, "run.exe") + " >>";
                break;
            }
            const QRectF r = link.rect;
            bodies[number] = "<< /Type /Annot /Subtype /Link /Border [0 0 0] /Rect [" +
                             num(r.left()) + " " + num(r.top()) + " " + num(r.right()) + " " +
                             num(r.bottom()) + "] " + action + " >>";
        }
        bodies[self] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + num(page.width) + " " +
                       num(page.height) + "] /Rotate " + QByteArray::number(page.rotate) +
                       " /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                       QByteArray::number(self + 1) + " 0 R" +
                       (annots.isEmpty() ? QByteArray() : " /Annots [" + annots + "]") + " >>";
    }
    int lastObject = toUnicodeObject;
    if (doc.encrypted()) {
        bodies[encryptObject] = "<< /Filter /Standard /V 1 /R 2 /O <" + crypt.owner.toHex() +
                                "> /U <" + crypt.user.toHex() + "> /P " +
                                QByteArray::number(crypt.permissions) + " >>";
        lastObject = encryptObject;
    }

    QByteArray out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qint64> offsets(lastObject + 1, 0);
    for (int n = 1; n <= lastObject; ++n) {
        offsets[n] = out.size();
        out += QByteArray::number(n) + " 0 obj\n" + bodies[n] + "\nendobj\n";
    }
    const qint64 xref = out.size();
    out += "xref\n0 " + QByteArray::number(lastObject + 1) + "\n0000000000 65535 f \n";
    for (int n = 1; n <= lastObject; ++n)
        out += QByteArray::number(offsets[n]).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(lastObject + 1) + " /Root 1 0 R /ID [<" +
           crypt.fileId.toHex() + "> <" + crypt.fileId.toHex() + ">]" +
           (doc.encrypted() ? " /Encrypt " + QByteArray::number(encryptObject) + " 0 R"
                            : QByteArray()) +
           " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline bool WritePdf(const QString &path, const TDocument &doc)
{
    return WriteFile(path, MakePdf(doc));
}

// The magazine PDF most tests use: three 600 x 800 pages. Page 1 carries a
// jump to page 3 at the top left (fractions 0.1, 0.1, 0.4, 0.1) and a web
// link below it (0.1, 0.25, 0.5, 0.05); page 2 has text only; page 3 has a
// jump back to page 1 by name.
inline TDocument MagazineDocument()
{
    TDocument doc;
    TPage first;
    first.lines = {"Lighthouse keeper", "Harbour notes"};
    first.links = {{TLink::lk_Page, QRectF(QPointF(60, 640), QPointF(300, 720)), 3, {}},
                   {TLink::lk_Uri, QRectF(QPointF(60, 560), QPointF(360, 600)), 1,
                    "https://example.org/harbour?a=1&b=2"}};
    TPage second;
    second.lines = {"Tide tables", "Second page"};
    TPage third;
    third.lines = {"Back cover"};
    third.links = {{TLink::lk_Named, QRectF(QPointF(0, 0), QPointF(600, 80)), 1, {}}};
    doc.pages = {first, second, third};
    return doc;
}

} // namespace pdffixture
