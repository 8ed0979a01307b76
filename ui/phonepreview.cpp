/*
 * Draws a scaled phone that mimics the reader app for the current TPreviewContent and turns clicks
 * on it into signals. setContent and setPage store state and schedule a repaint. paintEvent maps
 * the 412 x 915 screen into the widget, paints the cover, paints the info screen over it when any
 * page but the cover is chosen, and paints the button strip on top. Each painting also records, in
 * widget pixels, where the strip buttons and the author's web-site link landed. The mouse handlers
 * hit-test against exactly those rectangles, so hits match the last painting.
 */
#include "ui/phonepreview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextOption>

namespace {

// The reader's style: bar and strip heights, colours and type sizes.
const int kBarHeight = 48;
// Height of the bottom button strip in screen pixels; the cover frame and the info area both end
// where it starts, at 915 - 56 = 859.
const int kStripHeight = 56;
// Near-black with alpha 217 of 255, so the cover shows faintly through the strip.
const QColor kStripColour(20, 20, 20, 217);
const QColor kInfoBackground(0xfa, 0xfa, 0xfa);
const QColor kInfoText(0x22, 0x22, 0x22);
const QColor kTermText(0x55, 0x55, 0x55);
const QColor kLinkColour(0x2f, 0x6f, 0xd6);
// Margin in widget pixels kept around the screen for the drawn phone body.
const int kBezel = 14;

// Sizes the font in pixels rather than points, so text keeps its size relative to the 412-pixel
// screen under the painter's scale.
QFont PixelFont(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A button of the reader: translucent white face, light border, round corners.
void PaintButton(QPainter &painter, const QRectF &rect, const QColor &face, const QColor &border,
                 const QString &text, const QFont &font)
{
    painter.setPen(QPen(border, 1));
    painter.setBrush(face);
    // The half-pixel inset keeps the 1-pixel border inside the rect instead of straddling its
    // edge.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, text);
}

// The mean colour along the picture's edges, as the reader takes it on a
// 16 x 16 copy to fill the space around the cover; black without a picture.
QColor EdgeColour(const QImage &picture)
{
    // A null picture has no edges; black also matches the default of fCoverColour.
    if (picture.isNull())
        return Qt::black;
    const int n = 16;
    // Converting to RGB32 first makes pixel() give plain red, green and blue, and the smooth
    // scaling lets each small pixel average a band of the full picture.
    const QImage small = picture.convertToFormat(QImage::Format_RGB32)
                             .scaled(n, n, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    long red = 0, green = 0, blue = 0, count = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Skips interior pixels, so only the 60 border pixels of the 16 x 16 copy (16 * 4 - 4)
            // are summed and count is never zero at the division.
            if (x > 0 && y > 0 && x < n - 1 && y < n - 1)
                continue;
            const QRgb pixel = small.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++count;
        }
    return QColor(int(red / count), int(green / count), int(blue / count));
}

} // namespace

TPhonePreview::TPhonePreview(QWidget *parent) : QWidget(parent)
{
    // Tracking lets mouseMoveEvent run without a pressed button, so the cursor can turn into a
    // hand over clickable places.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

QSize TPhonePreview::sizeHint() const
{
    // Half the phone's size plus the bezel on each side: 412 / 2 + 28 = 234 by 915 / 2 + 28 = 485,
    // with integer division.
    return QSize(kScreenWidth / 2 + 2 * kBezel, kScreenHeight / 2 + 2 * kBezel);
}

QSize TPhonePreview::minimumSizeHint() const
{
    // A third of the width and a quarter of the height: 137 + 28 = 165 by 228.
    return QSize(kScreenWidth / 3 + 2 * kBezel, kScreenHeight / 4);
}

void TPhonePreview::setContent(const TPreviewContent &content)
{
    // The edge colour is scanned again only when the cover changes; copies of one QImage share a
    // cache key, so resending the same picture skips the scan.
    if (content.cover.cacheKey() != fContent.cover.cacheKey())
        fCoverColour = EdgeColour(content.cover);
    fContent = content;
    update();
}

void TPhonePreview::setPage(TPreviewPage page)
{
    fPage = page;
    update();
}

// The cover button always comes first and the others follow in a fixed order, each only when its
// show flag is set, so there are one to four pages.
QList<TPreviewPage> TPhonePreview::stripPages() const
{
    QList<TPreviewPage> pages{pp_Cover};
    if (fContent.showAuthor)
        pages << pp_Author;
    if (fContent.showBlog)
        pages << pp_Blog;
    if (fContent.showContact)
        pages << pp_Contact;
    return pages;
}

// Gives only the rectangles of the last painting, in painting order, which is the order stripPages
// had then.
QList<QRectF> TPhonePreview::stripButtonRects() const
{
    QList<QRectF> rects;
    for (const auto &button : fStripButtons)
        rects << button.first;
    return rects;
}

QTransform TPhonePreview::ScreenTransform() const
{
    // Fits the screen into the widget minus the bezel at one uniform scale and centres it.
    // Example: a 440 x 943 widget leaves 412 x 915, giving scale 1 and an offset of 14, 14. The
    // 0.05 floor keeps a tiny or empty widget from getting a zero or negative scale.
    const QRectF area = QRectF(rect()).adjusted(kBezel, kBezel, -kBezel, -kBezel);
    const qreal scale =
        qMax(0.05, qMin(area.width() / kScreenWidth, area.height() / kScreenHeight));
    const qreal left = area.left() + (area.width() - kScreenWidth * scale) / 2;
    const qreal top = area.top() + (area.height() - kScreenHeight * scale) / 2;
    QTransform transform;
    transform.translate(left, top);
    transform.scale(scale, scale);
    return transform;
}

void TPhonePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform transform = ScreenTransform();
    const QRectF screen = transform.mapRect(QRectF(0, 0, kScreenWidth, kScreenHeight));

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 24, 26));
    // Drawn in widget pixels before the transform is set; the phone body reaches 10 pixels past
    // the screen at the sides and 12 above and below.
    painter.drawRoundedRect(screen.adjusted(-kBezel + 4, -kBezel + 2, kBezel - 4, kBezel - 2), 22,
                            22);

    painter.setTransform(transform);
    // Clipping to the screen keeps long captions and info text off the phone body.
    painter.setClipRect(QRectF(0, 0, kScreenWidth, kScreenHeight));
    // The hit areas are rebuilt by this painting. Clearing them first drops those of a screen no
    // longer shown, and the link stays empty unless the author screen paints it.
    fStripButtons.clear();
    fWebsiteLink = QRectF();
    // Order matters: the info screen covers the cover, and the strip comes last so it lies on top
    // of both.
    PaintCover(painter);
    if (fPage != pp_Cover)
        PaintInfo(painter);
    PaintStrip(painter);
}

void TPhonePreview::PaintCover(QPainter &painter)
{
    const QRectF screen(0, 0, kScreenWidth, kScreenHeight);
    painter.fillRect(screen, fCoverColour);
    if (!fContent.cover.isNull()) {
        // The reader shows the picture whole in the space above the strip.
        const QRectF frame(0, 0, kScreenWidth, kScreenHeight - kStripHeight);
        // Scales the picture to fit the frame while keeping its shape; the rest of the frame keeps
        // the edge colour filled just before.
        const QSizeF shown =
            QSizeF(fContent.cover.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        const QRectF target(frame.left() + (frame.width() - shown.width()) / 2,
                            frame.top() + (frame.height() - shown.height()) / 2, shown.width(),
                            shown.height());
        painter.drawImage(target, fContent.cover);
    }
    // The Start button belongs to the cover screen only.
    if (fPage != pp_Cover)
        return;
    const QFont font = PixelFont(20);
    // The button is the caption's width plus 32 pixels of padding on each side and 2 for the
    // border, and its line height plus 12 on each side and 2. It sits centred, 24 pixels above the
    // strip.
    const qreal width = QFontMetricsF(font).horizontalAdvance(fContent.start) + 2 * 32 + 2;
    const qreal height = QFontMetricsF(font).height() + 2 * 12 + 2;
    const QRectF start((kScreenWidth - width) / 2, kScreenHeight - kStripHeight - 24 - height,
                       width, height);
    PaintButton(painter, start, QColor(20, 20, 20, 204), QColor(255, 255, 255, 153), fContent.start,
                font);
}

void TPhonePreview::PaintStrip(QPainter &painter)
{
    const QRectF strip(0, kScreenHeight - kStripHeight, kScreenWidth, kStripHeight);
    painter.fillRect(strip, kStripColour);
    const QList<TPreviewPage> pages = stripPages();
    // The buttons share the strip equally, one pixel apart.
    const qreal width = (kScreenWidth - (pages.size() - 1)) / qreal(pages.size());
    painter.setFont(PixelFont(16));
    painter.setPen(Qt::white);
    for (int i = 0; i < pages.size(); ++i) {
        // Example with four pages: width = (412 - 3) / 4 = 102.25, so the buttons start at 0,
        // 103.25, 206.5 and 309.75, and the last ends exactly at 412.
        const QRectF button(i * (width + 1), strip.top(), width, kStripHeight);
        QString caption;
        switch (pages[i]) {
        case pp_Cover:
            caption = fContent.home;
            break;
        case pp_Author:
            caption = fContent.author;
            break;
        case pp_Blog:
            caption = fContent.blog;
            break;
        case pp_Contact:
            caption = fContent.contact;
            break;
        }
        painter.drawText(button.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, caption);
        // Stored in widget pixels through the painter's transform, the same space as the positions
        // of mouse events.
        fStripButtons.append({painter.transform().mapRect(button), pages[i]});
    }
}

void TPhonePreview::PaintInfo(QPainter &painter)
{
    // Covers the cover everywhere above the strip.
    const QRectF area(0, 0, kScreenWidth, kScreenHeight - kStripHeight);
    painter.fillRect(area, kInfoBackground);

    const QRectF bar(0, 0, kScreenWidth, kBarHeight);
    painter.fillRect(bar, kStripColour);
    const QFont barFont = PixelFont(16);
    // The return button is the text width plus 30 pixels, placed 8 from the left and 4 below the
    // top of the 48-pixel bar.
    const qreal returnWidth = QFontMetricsF(barFont).horizontalAdvance(fContent.returnText) + 30;
    const QRectF returnButton(8, 4, returnWidth, 40);
    PaintButton(painter, returnButton, QColor(255, 255, 255, 31), QColor(255, 255, 255, 64),
                fContent.returnText, barFont);
    // paintEvent calls this only away from the cover, so any page that is neither author nor blog
    // falls to contact.
    QString title = fPage == pp_Author ? fContent.author
                    : fPage == pp_Blog ? fContent.blog
                                       : fContent.contact;
    painter.setFont(PixelFont(18));
    painter.setPen(Qt::white);
    const QRectF titleRect(returnButton.right() + 8, 0, kScreenWidth - returnButton.right() - 16,
                           kBarHeight);
    // The title gets the room right of the return button, less 8 pixels on each side, and is cut
    // with an ellipsis to fit on one line.
    title = QFontMetricsF(painter.font()).elidedText(title, Qt::ElideRight, titleRect.width());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, title);

    // The body: a list of terms, each followed by its indented-free value.
    qreal y = kBarHeight + 16;
    const qreal left = 20;
    const qreal width = kScreenWidth - 40;
    const QFont termFont = PixelFont(16, true);
    // Draws one term over its value and moves y down past both: 14 pixels before each term and 4
    // between term and value. The heights of 1000 and 4000 are only room to measure in, since
    // boundingRect returns the height the wrapped text really takes. When linkRect is given, it
    // receives the value's place in widget pixels.
    auto row = [&](const QString &term, const QString &value, bool link, QRectF *linkRect) {
        y += 14;
        painter.setFont(termFont);
        painter.setPen(kTermText);
        const QRectF termRect =
            painter.boundingRect(QRectF(left, y, width, 1000), Qt::TextWordWrap, term);
        painter.drawText(termRect, Qt::TextWordWrap, term);
        y = termRect.bottom() + 4;
        QFont valueFont = PixelFont(17);
        valueFont.setUnderline(link);
        painter.setFont(valueFont);
        painter.setPen(link ? kLinkColour : kInfoText);
        // Words wrap whole, and only a word wider than the line is broken.
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        const QRectF valueRect =
            painter.boundingRect(QRectF(left, y, width, 4000), value.isEmpty() ? " " : value, wrap);
        painter.drawText(valueRect, value, wrap);
        if (linkRect)
            *linkRect = painter.transform().mapRect(valueRect);
        y = valueRect.bottom();
    };

    if (fPage == pp_Author) {
        row(fContent.author, fContent.authorName, false, nullptr);
        // Without a non-blank address no link row is drawn and fWebsiteLink stays empty from
        // paintEvent, so clicks there do nothing.
        if (!fContent.websiteAddress.trimmed().isEmpty())
            row(fContent.website, fContent.websiteAddress, true, &fWebsiteLink);
        QString description = fContent.descriptionMarkup;
        // Turns each br tag, in any case and with or without spaces and a closing slash, into a
        // line break that the text drawing honours.
        description.replace(QRegularExpression(QStringLiteral("<br\\s*/?>"),
                                               QRegularExpression::CaseInsensitiveOption),
                            QStringLiteral("\n"));
        row(fContent.description, description, false, nullptr);
        for (const TCustomInfo &custom : fContent.custom)
            row(custom.key, custom.value, false, nullptr);
    } else if (fPage == pp_Blog) {
        // Drawn as a link but given no rectangle, so the blog address is not clickable.
        row(fContent.blog, fContent.blogAddress, true, nullptr);
    } else {
        // A blank e-mail address shows as an empty value rather than as spaces.
        row(fContent.contact,
            fContent.contactEmail.trimmed().isEmpty() ? QString() : fContent.contactEmail, true,
            nullptr);
    }
}

void TPhonePreview::mousePressEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    // Strip buttons are tested first and the first hit wins; the link is tried only when no button
    // was hit.
    for (const auto &[rect, page] : fStripButtons)
        if (rect.contains(position)) {
            emit stripClicked(page);
            return;
        }
    if (fWebsiteLink.contains(position))
        emit websiteClicked(fContent.websiteAddress);
}

void TPhonePreview::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    // Shows the hand over the same places mousePressEvent reacts to.
    bool hand = fWebsiteLink.contains(position);
    for (const auto &button : fStripButtons)
        hand = hand || button.first.contains(position);
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
