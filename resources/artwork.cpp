// Draws the default cover and the default object picture shipped beside the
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
    painter.drawRect(image.rect().adjusted(2, 2, -3, -3));
    painter.setBrush(QColor(0x9a, 0xb8, 0xd8));
    painter.drawPolygon(QPolygon({{16, 108}, {52, 56}, {76, 88}, {92, 70}, {112, 108}}));
    painter.setBrush(QColor(0xf0, 0xc0, 0x40));
    painter.drawEllipse(QPoint(88, 36), 12, 12);
    return image;
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 4)
        return 2;
    if (!drawCover().save(QString::fromLocal8Bit(argv[1]), "PNG"))
        return 1;
    if (!drawObjectPicture().save(QString::fromLocal8Bit(argv[2]), "BMP"))
        return 1;
    // The hicolor theme's layout: <size>x<size>/apps/vellumet.png.
    const QString icons = QString::fromLocal8Bit(argv[3]);
    for (int size : {48, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(icons).arg(size);
        if (!QDir().mkpath(folder) ||
            !ProgramPicture(size).save(folder + QStringLiteral("/vellumet.png"), "PNG"))
            return 1;
    }
    return 0;
}
