// Draws the default cover and the object pictures shipped beside the
// program, and the program's icon for the desktop's icon theme.
#include "ui/glyphs.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

static QImage drawCover()
{
    QImage image(720, 1280, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, QColor(0x1f, 0x3a, 0x5f));
    gradient.setColorAt(1, QColor(0x6a, 0x9f, 0xd4));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(72);
    font.setBold(true);
    painter.setFont(font);
    // The text box stops 200 pixels above the bottom, so the centred title sits at y = 540, 100
    // pixels above the picture's middle. The 40-pixel side margins leave room for word wrap.
    painter.drawText(image.rect().adjusted(40, 0, -40, -200), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("My Magazine"));
    return image;
}

static QImage drawObjectPicture()
{
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(QColor(0xe8, 0xe8, 0xe8));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 4));
    // The 4-pixel pen is centred on the rectangle's edge; pulling the rectangle in by 2 and 3
    // keeps the whole border inside the 128 x 128 picture.
    painter.drawRect(image.rect().adjusted(2, 2, -3, -3));
    painter.setBrush(QColor(0x9a, 0xb8, 0xd8));
    // A hill shape, with a yellow circle above it as the sun.
    painter.drawPolygon(QPolygon({{16, 108}, {52, 56}, {76, 88}, {92, 70}, {112, 108}}));
    painter.setBrush(QColor(0xf0, 0xc0, 0x40));
    painter.drawEllipse(QPoint(88, 36), 12, 12);
    return image;
}

// The player pictures stand for media objects in the page preview.
static QImage drawPlayer(bool video)
{
    QImage image(192, 64, QImage::Format_ARGB32);
    // A bitmap keeps no transparency: the video picture gets a white ground.
    image.fill(video ? QColor(Qt::white) : QColor(Qt::transparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(video ? QColor(0x20, 0x20, 0x28) : QColor(0x2a, 0x5d, 0x8f));
    painter.drawRoundedRect(image.rect().adjusted(1, 1, -1, -1), 12, 12);
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygon({{20, 16}, {20, 48}, {46, 32}}));
    painter.setBrush(QColor(0xff, 0xff, 0xff, 0x80));
    // A translucent track runs from x 60 to 170, with a round knob at x 96, level with the play
    // triangle's middle at y 32.
    painter.drawRect(60, 29, 110, 6);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPoint(96, 32), 7, 7);
    if (video) {
        painter.setPen(QPen(Qt::white, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(150, 12, 26, 14);
    }
    return image;
}

static QImage drawGifPicture()
{
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(QColor(0xf4, 0xf0, 0xe8));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 4));
    painter.drawRect(image.rect().adjusted(2, 2, -3, -3));
    // Three film frames.
    painter.setPen(Qt::NoPen);
    const QColor frames[] = {QColor(0xe0, 0x6c, 0x4c), QColor(0xf0, 0xb0, 0x40),
                             QColor(0x5c, 0xa8, 0x68)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(frames[i]);
        // The frames start at x 14, 50 and 86 and are 28 wide, so the last ends at 114, leaving 14
        // pixels on each side.
        painter.drawRoundedRect(14 + i * 36, 24, 28, 40, 4, 4);
    }
    painter.setPen(QColor(0x40, 0x40, 0x40));
    QFont font = painter.font();
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 70, 128, 48), Qt::AlignCenter, QStringLiteral("GIF"));
    return image;
}

int main(int argc, char *argv[])
{
    // The GUI application object must exist before text is painted, as the fonts come from it.
    QGuiApplication app(argc, argv);
    // Six paths are expected: the cover PNG, the object BMP, the icon theme folder, the non-video
    // player PNG, the video player BMP and the GIF picture PNG. A wrong count exits with 2, and
    // any failed write exits with 1.
    if (argc != 7)
        return 2;
    if (!drawCover().save(QString::fromLocal8Bit(argv[1]), "PNG"))
        return 1;
    if (!drawObjectPicture().save(QString::fromLocal8Bit(argv[2]), "BMP"))
        return 1;
    if (!drawPlayer(false).save(QString::fromLocal8Bit(argv[4]), "PNG") ||
        !drawPlayer(true).save(QString::fromLocal8Bit(argv[5]), "BMP") ||
        !drawGifPicture().save(QString::fromLocal8Bit(argv[6]), "PNG"))
        return 1;
    // The hicolor theme's layout: <size>x<size>/apps/vellumet.png.
    const QString icons = QString::fromLocal8Bit(argv[3]);
    // One icon each is made at 48, 128 and 256 pixels. mkpath creates the size folders when
    // missing, and a folder or file that cannot be written stops the run.
    for (int size : {48, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(icons).arg(size);
        if (!QDir().mkpath(folder) ||
            !ProgramPicture(size).save(folder + QStringLiteral("/vellumet.png"), "PNG"))
            return 1;
    }
    return 0;
}
