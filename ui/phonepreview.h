#pragma once

#include "model/customcontent.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QTransform>
#include <QWidget>

// The screens of the generated app a phone preview shows.
enum TPreviewPage
{
    pp_Cover,
    pp_Author,
    pp_Blog,
    pp_Contact
};

// What the reader app would show for the current settings; captions already
// carry the English fallback of empty reader strings.
struct TPreviewContent
{
    QImage cover;
    bool showAuthor = true;
    bool showBlog = false;
    bool showContact = false;
    QString start, home, author, blog, contact, website, description, returnText;
    QString authorName;
    QString websiteAddress;
    QString descriptionMarkup; // "<br>" for each line break
    QString blogAddress;       // empty until a web address is loaded
    QString contactEmail;
    TCustomInfoList custom;
};

// A phone of 412 x 915 logical pixels drawn in the reader app's own colours
// and proportions, scaled to the widget: the cover, whole and framed in its
// edge colour, with its Start button and button strip, or the author, blog or
// contact screen above the strip.
class TPhonePreview : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kScreenWidth = 412;
    static constexpr int kScreenHeight = 915;

    explicit TPhonePreview(QWidget *parent = nullptr);

    void setContent(const TPreviewContent &content);
    const TPreviewContent &content() const { return fContent; }
    void setPage(TPreviewPage page);
    TPreviewPage page() const { return fPage; }

    // The strip buttons shown, left to right, as the pages they open.
    QList<TPreviewPage> stripPages() const;
    // Where the last painting put the strip buttons and the web-site link,
    // in widget pixels; empty before the first painting.
    QList<QRectF> stripButtonRects() const;
    QRectF websiteLinkRect() const { return fWebsiteLink; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A strip button was clicked.
    void stripClicked(TPreviewPage page);
    // The web-site link of the author screen was clicked.
    void websiteClicked(const QString &address);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QTransform ScreenTransform() const;
    void PaintCover(QPainter &painter);
    void PaintInfo(QPainter &painter);
    void PaintStrip(QPainter &painter);

    TPreviewContent fContent;
    QColor fCoverColour = Qt::black;
    TPreviewPage fPage = pp_Cover;
    // Clickable places in screen pixels, filled while painting.
    QList<QPair<QRectF, TPreviewPage>> fStripButtons;
    QRectF fWebsiteLink;
};
