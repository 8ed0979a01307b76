#pragma once

// PDF files made by Ghostscript from a few lines of PostScript, so the
// rendering tests compare the renderers on what Ghostscript itself wrote.
// Header-only: the end-to-end tests include it as well.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>

namespace gspdf {

struct TPage
{
    QSizeF size{595, 842};
    QByteArray text;
    // A web link over the text, and a jump to another page below it (0: none).
    QByteArray uri;
    int jumpTo = 0;
    // A grey gradient filling the page, so the page has a picture to draw.
    bool picture = false;
    // Lines of small body text below the heading.
    int bodyLines = 0;
};

inline QString Ghostscript()
{
    return QStandardPaths::findExecutable(QStringLiteral("gs"));
}

inline QByteArray PostScript(const QList<TPage> &pages)
{
    QByteArray ps = "%!PS\n";
    for (const TPage &page : pages) {
        const QByteArray w = QByteArray::number(page.size.width());
        const QByteArray h = QByteArray::number(page.size.height());
        ps += "<< /PageSize [" + w + " " + h + "] >> setpagedevice\n";
        if (page.picture)
            ps += "/pic 4096 string def 0 1 4095 { pic exch dup 7 mul 255 and put } for\n"
                  "gsave 40 40 translate " +
                  w + " 80 sub " + h +
                  " 2 div scale "
                  "64 64 8 [64 0 0 64 0 0] {pic} image grestore\n";
        ps += "/Helvetica findfont 24 scalefont setfont 0 setgray\n";
        ps += "72 " + h + " 100 sub moveto (" + page.text + ") show\n";
        if (page.bodyLines > 0)
            ps += "/Times-Roman findfont 10 scalefont setfont 0 1 " +
                  QByteArray::number(page.bodyLines - 1) + " { 12 mul " + h +
                  " 130 sub exch sub 72 exch moveto (The harbour master logs every ship that "
                  "passes the lighthouse, its flag, cargo and the hour of the tide.) show } for\n";
        if (!page.uri.isEmpty())
            ps += "[ /Rect [72 " + h + " 110 sub 400 " + h +
                  " 70 sub] /Border [0 0 0] "
                  "/Action << /Subtype /URI /URI (" +
                  page.uri + ") >> /Subtype /Link /ANN pdfmark\n";
        if (page.jumpTo > 0)
            ps += "[ /Rect [72 " + h + " 200 sub 400 " + h + " 160 sub] /Border [0 0 0] /Page " +
                  QByteArray::number(page.jumpTo) +
                  " /View [/XYZ null null null] /Subtype /Link /ANN pdfmark\n";
        ps += "showpage\n";
    }
    return ps;
}

// Writes the pages as a PDF; with a password the file is encrypted (128-bit
// key) and opens only with it. Returns Ghostscript's complaint, empty on success.
inline QString MakePdf(const QString &path, const QList<TPage> &pages,
                       const QString &password = QString())
{
    const QString source = path + QStringLiteral(".ps");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(PostScript(pages)) < 0)
        return file.errorString();
    file.close();
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-dBATCH"),
                          QStringLiteral("-dNOPAUSE"), QStringLiteral("-sDEVICE=pdfwrite")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-sOwnerPassword=") + password
                  << QStringLiteral("-sUserPassword=") + password
                  << QStringLiteral("-dEncryptionR=3") << QStringLiteral("-dKeyLength=128");
    arguments << QStringLiteral("-o") << path << source;
    QProcess gs;
    gs.setProcessChannelMode(QProcess::MergedChannels);
    gs.start(Ghostscript(), arguments);
    gs.waitForFinished(-1);
    QFile::remove(source);
    if (gs.exitStatus() != QProcess::NormalExit || gs.exitCode() != 0)
        return QString::fromLocal8Bit(gs.readAll());
    return QString();
}

// The test document: four pages with text, the second one smaller, a web
// link and a jump on the first page.
inline QList<TPage> SamplePages()
{
    return {{{595, 842}, "Lighthouse keeper", "https://example.org/harbour", 3, false},
            {{400, 500}, "Tide tables", {}, 0, true},
            {{595, 842}, "Harbour notes", {}, 0, false},
            {{595, 842}, "Back cover", {}, 0, false}};
}

} // namespace gspdf
