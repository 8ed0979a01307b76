/*
 * Draws the tool bar glyphs, the program's magazine picture and the hint mark on transparent
 * square pixmaps. Every coordinate is a fraction of the side, so one drawing serves each size.
 * GlyphIcon pairs a theme icon name with a fallback icon built from these drawings at four sizes,
 * and QIcon::fromTheme uses the theme's icon when the desktop theme has that name. The three
 * colours in the anonymous namespace are shared by all drawings.
 */
#include "ui/glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(0x2b, 0x4c, 0x7e);
const QColor kPaper(0xfa, 0xf7, 0xf0);
const QColor kAccent(0xd9, 0x5d, 0x39);

// Maps each glyph to a standard freedesktop icon name for the theme lookup in GlyphIcon.
const char *ThemeName(TGlyph glyph)
{
    switch (glyph) {
    case gl_AddImages:
        return "insert-image";
    case gl_DropDown:
        return "go-down";
    case gl_AddPdf:
        return "document-new";
    case gl_Load:
        return "document-open";
    case gl_Save:
        return "document-save";
    case gl_Settings:
        return "preferences-system";
    case gl_Build:
        return "system-run";
    case gl_Help:
        return "help-browser";
    }
    return "";
}

// The pen is a sixteenth of the rectangle's width, so the outline thickens with the page. The
// paper fill covers anything drawn beneath it.
void DrawPage(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(kInk, r.width() / 16));
    p.setBrush(kPaper);
    p.drawRect(r);
}

// size is the half-length of each arm, so the plus spans 2*size, with a stroke a third of size and
// round caps. For a 24-pixel glyph, size 3.36 gives arms 6.72 across and a stroke of 1.12.
void DrawPlus(QPainter &p, const QPointF &centre, qreal size)
{
    p.setPen(QPen(kAccent, size / 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre - QPointF(size, 0), centre + QPointF(size, 0));
    p.drawLine(centre - QPointF(0, size), centre + QPointF(0, size));
}

} // namespace

QPixmap DrawGlyph(TGlyph glyph, int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined, so it is cleared first and only the drawn shapes
    // show.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Working in qreal keeps the fractions exact: at size 16, s * 0.1 is 1.6 rather than a
    // truncated 1.
    const qreal s = size;
    switch (glyph) {
    case gl_AddImages: {
        DrawPage(p, QRectF(s * 0.1, s * 0.2, s * 0.65, s * 0.55));
        QPainterPath hill;
        hill.moveTo(s * 0.15, s * 0.7);
        hill.lineTo(s * 0.35, s * 0.45);
        hill.lineTo(s * 0.5, s * 0.6);
        hill.lineTo(s * 0.6, s * 0.5);
        hill.lineTo(s * 0.7, s * 0.7);
        p.fillPath(hill, kInk);
        // The plus overlaps the picture's lower right corner. It is drawn last so it stays on top.
        DrawPlus(p, QPointF(s * 0.78, s * 0.75), s * 0.14);
        break;
    }
    case gl_DropDown: {
        QPainterPath arrow;
        arrow.moveTo(s * 0.2, s * 0.4);
        arrow.lineTo(s * 0.8, s * 0.4);
        arrow.lineTo(s * 0.5, s * 0.7);
        arrow.closeSubpath();
        p.fillPath(arrow, kInk);
        break;
    }
    case gl_AddPdf: {
        DrawPage(p, QRectF(s * 0.2, s * 0.1, s * 0.55, s * 0.75));
        QFont font;
        // The text is a fifth of the side but never under 6 pixels: size 16 gives 6 and size 48
        // gives 9.
        font.setPixelSize(qMax(6, size / 5));
        font.setBold(true);
        p.setFont(font);
        p.setPen(kAccent);
        p.drawText(QRectF(s * 0.2, s * 0.3, s * 0.55, s * 0.3), Qt::AlignCenter,
                   QStringLiteral("PDF"));
        DrawPlus(p, QPointF(s * 0.78, s * 0.78), s * 0.14);
        break;
    }
    case gl_Load: {
        p.setPen(QPen(kInk, s / 16));
        p.setBrush(QColor(0xf2, 0xc1, 0x4e));
        QPainterPath folder;
        folder.moveTo(s * 0.1, s * 0.25);
        folder.lineTo(s * 0.4, s * 0.25);
        folder.lineTo(s * 0.47, s * 0.33);
        folder.lineTo(s * 0.9, s * 0.33);
        folder.lineTo(s * 0.9, s * 0.8);
        folder.lineTo(s * 0.1, s * 0.8);
        folder.closeSubpath();
        p.drawPath(folder);
        break;
    }
    case gl_Save: {
        p.setPen(QPen(kInk, s / 16));
        p.setBrush(kInk.lighter(160));
        p.drawRoundedRect(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7), s * 0.05, s * 0.05);
        p.setBrush(kPaper);
        p.drawRect(QRectF(s * 0.3, s * 0.15, s * 0.4, s * 0.25));
        p.drawRect(QRectF(s * 0.25, s * 0.55, s * 0.5, s * 0.3));
        break;
    }
    case gl_Settings: {
        p.setPen(QPen(kInk, s / 8, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre(s / 2, s / 2);
        // Eight spokes in 45-degree steps, each running from 0.25 to 0.4 of the side out from the
        // centre. save and restore undo the translate and rotate before the next spoke.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(centre);
            p.rotate(i * 45);
            p.drawLine(QPointF(0, s * 0.25), QPointF(0, s * 0.4));
            p.restore();
        }
        // The ring of radius 0.24 covers the spokes' inner ends, so only the teeth outside it
        // show.
        p.setBrush(kPaper);
        p.setPen(QPen(kInk, s / 10));
        p.drawEllipse(centre, s * 0.24, s * 0.24);
        break;
    }
    case gl_Build: {
        p.setPen(QPen(kInk, s / 16));
        p.setBrush(QColor(0x8b, 0xc3, 0x4a));
        p.drawRoundedRect(QRectF(s * 0.2, s * 0.3, s * 0.6, s * 0.55), s * 0.08, s * 0.08);
        p.drawLine(QPointF(s * 0.35, s * 0.3), QPointF(s * 0.28, s * 0.15));
        p.drawLine(QPointF(s * 0.65, s * 0.3), QPointF(s * 0.72, s * 0.15));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(s * 0.4, s * 0.5), s * 0.04, s * 0.04);
        p.drawEllipse(QPointF(s * 0.6, s * 0.5), s * 0.04, s * 0.04);
        break;
    }
    case gl_Help: {
        p.setPen(QPen(kInk, s / 14));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(s / 2, s / 2), s * 0.38, s * 0.38);
        QFont font;
        // The question mark is half the side tall, at least 6 pixels, and centred over the whole
        // pixmap.
        font.setPixelSize(qMax(6, int(s * 0.5)));
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
    return pixmap;
}

QIcon GlyphIcon(TGlyph glyph)
{
    QIcon fallback;
    // Several drawn sizes let QIcon pick the nearest one instead of scaling a single pixmap.
    for (int size : {16, 24, 32, 48})
        fallback.addPixmap(DrawGlyph(glyph, size));
    return QIcon::fromTheme(QLatin1String(ThemeName(glyph)), fallback);
}

QPixmap ProgramPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.18, s * 0.18);
    p.setPen(QPen(kInk.darker(150), s / 64));
    p.setBrush(kPaper);
    // Both page shapes meet at x = 0.5, top and bottom. The right one gets a slightly darker fill
    // so the two halves read apart.
    QPainterPath left;
    left.moveTo(s * 0.5, s * 0.3);
    left.cubicTo(s * 0.4, s * 0.22, s * 0.25, s * 0.22, s * 0.16, s * 0.26);
    left.lineTo(s * 0.16, s * 0.76);
    left.cubicTo(s * 0.25, s * 0.72, s * 0.4, s * 0.72, s * 0.5, s * 0.8);
    left.closeSubpath();
    p.drawPath(left);
    QPainterPath right;
    right.moveTo(s * 0.5, s * 0.3);
    right.cubicTo(s * 0.6, s * 0.22, s * 0.75, s * 0.22, s * 0.84, s * 0.26);
    right.lineTo(s * 0.84, s * 0.76);
    right.cubicTo(s * 0.75, s * 0.72, s * 0.6, s * 0.72, s * 0.5, s * 0.8);
    right.closeSubpath();
    p.setBrush(kPaper.darker(108));
    p.drawPath(right);
    p.setPen(QPen(kAccent, s / 40, Qt::SolidLine, Qt::RoundCap));
    // Four accent lines on the left page, at 0.38, 0.46, 0.54 and 0.62 of the side.
    for (int i = 0; i < 4; ++i) {
        const qreal y = s * (0.38 + i * 0.08);
        p.drawLine(QPointF(s * 0.23, y), QPointF(s * 0.43, y));
    }
    return pixmap;
}

QIcon ProgramIcon()
{
    QIcon icon;
    // Every size from 16 to 256 is drawn, so each request finds a pixmap close to its size.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addPixmap(ProgramPicture(size));
    return icon;
}

QPixmap HintGlyph(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    // The one-pixel inset keeps the antialiased edge of the disc inside the pixmap.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    QFont font;
    // The letter is two thirds of the side, at least 6 pixels.
    font.setPixelSize(qMax(6, size * 2 / 3));
    font.setBold(true);
    p.setFont(font);
    p.setPen(kPaper);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("i"));
    return pixmap;
}
