#pragma once

#include "model/embeddedtype.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPixmap>

class QGraphicsTextItem;
class QRubberBand;

// How an object looks in the preview. Coordinates are pixels of the page
// picture; the view's zoom is only a transform over them.
struct TObjectLook
{
    // 0..255.
    int alpha = 255;
    // Text boxes.
    QString text;
    int fontType = 0;
    int fontHeight = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor textColor = Qt::black;
    bool fill = false;
    QColor fillColor = Qt::white;
    // Pictures, players and GIFs: the file drawn.
    QString picture;
};

// One page object on the preview: drawn by its kind, with eight resize
// handles while selected.
class TPageObjectItem : public QGraphicsItem
{
public:
    TPageObjectItem(int handle, TEmbeddedType kind);

    int handle() const { return fHandle; }
    TEmbeddedType kind() const { return fKind; }
    QRect box() const { return fBox; }
    void setBox(const QRect &box);
    const TObjectLook &look() const { return fLook; }
    // False when the picture file cannot be read; the previous one stays.
    bool setLook(const TObjectLook &look);
    bool chosen() const { return fChosen; }
    void setChosen(bool chosen);
    // While the text is edited in place, the editor draws it.
    void setTextHidden(bool hidden);
    // The handle under the scene point: 0..7 clockwise from top-left, -1 none.
    int GripAt(const QPointF &scenePos, qreal gripSize) const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    qreal gripSize() const;

    int fHandle;
    TEmbeddedType fKind;
    QRect fBox;
    TObjectLook fLook;
    QPixmap fPixmap;
    bool fChosen = false;
    bool fTextHidden = false;
};

// The page preview `ievPreview`: the page picture at a zoom, its objects and
// the mouse and key handling that draws, selects, moves and resizes them.
// It only reports what the user did; the page editor keeps the records.
class TPageView : public QGraphicsView
{
    Q_OBJECT

public:
    enum TMode
    {
        md_Select,
        md_DrawBox,
        md_DrawText,
        md_DrawPicture
    };

    explicit TPageView(QWidget *parent = nullptr);

    // Shows the picture at full resolution; false when it cannot be read.
    bool LoadImage(const QString &path);
    void ClearImage();
    QSize imageSize() const { return fImage.size(); }
    bool hasImage() const { return !fImage.isNull(); }

    double zoom() const { return fZoom; }
    // Values of 0 or less are ignored.
    void setZoom(double zoom);
    void FitWidth();
    void FitHeight();

    TMode mode() const { return fMode; }
    void setMode(TMode mode) { fMode = mode; }

    // Handles are positions in the page's object list.
    TPageObjectItem *AddObject(TEmbeddedType kind, const QRect &box, const TObjectLook &look);
    // Shown objects that cannot be selected keep the handles of deleted
    // records.
    void AddHiddenObject(TEmbeddedType kind);
    void RemoveObject(int handle);
    void RemoveAllObjects();
    TPageObjectItem *object(int handle) const;
    int objectCount() const { return int(fItems.size()); }

    // Selected handles in the order they were selected.
    const QList<int> &selection() const { return fSelection; }
    void setSelection(const QList<int> &handles);

    // The text box's text as edited in place; ends editing of it.
    void EditText(int handle);
    bool editingText() const { return fTextEditor != nullptr; }
    void EndTextEdit();

signals:
    void newObject(const QRect &box);
    // Objects moved or resized by the user; their records still hold the
    // place before.
    void objectsMoved(const QList<int> &handles);
    void selectionChanged();
    void objectDoubleClicked(int handle);
    void textEditEnded(int handle, const QString &text);
    void deleteRequested();
    void zoomChanged();

protected:
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum TDrag
    {
        dr_None,
        dr_Move,
        dr_Resize,
        dr_Draw,
        dr_Band
    };

    QPoint ImagePoint(const QPoint &viewPos) const;
    TPageObjectItem *ObjectAt(const QPoint &viewPos) const;
    qreal gripSize() const;
    void StartDrag(TDrag drag, const QPoint &viewPos);
    void MoveSelection(const QPoint &delta);
    void FinishMove();
    void CreateAt(const QRect &box);

    QGraphicsScene *fScene;
    QPixmap fImage;
    double fZoom = 100;
    TMode fMode = md_Select;
    QList<TPageObjectItem *> fItems;
    QList<int> fSelection;

    TDrag fDrag = dr_None;
    QPoint fDragStart;
    int fGrip = -1;
    QList<QRect> fStartBoxes;
    QRubberBand *fBand = nullptr;
    QGraphicsTextItem *fTextEditor = nullptr;
    int fTextHandle = -1;
};
