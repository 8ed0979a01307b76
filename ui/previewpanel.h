#pragma once

#include <QSize>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

// The "Page view" tab: the object tool column, the page preview, the
// property panel and the page-audio bar. The preview and the editors are
// filled in by the page editor; this panel holds their controls so the
// command state can reach them.
class TPreviewPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TPreviewPanel(QWidget *parent = nullptr);

    // The zoom and audio buttons run the window's actions of the same names.
    void BindActions(const QList<QAction *> &actions);

    // The object tool buttons and the delete button; the selection tool
    // stays as it is.
    void EnableObjectTools(bool enabled);
    // The position and size editors; disabled, the property panel shows its
    // empty first page.
    void EnablePositionEditors(bool enabled);

    // Shows the picture scaled into the preview; false when it cannot be
    // read. imageSize() is then its size in pixels.
    bool ShowImage(const QString &path);
    // The page's picture is missing: a notice instead of any picture.
    void ShowMissing(const QString &path);
    void ClearImage();
    const QSize &imageSize() const { return fImageSize; }
    bool showsMissing() const { return fMissing; }

    int zoom() const { return fZoom; }
    int selectedObjectCount() const { return 0; }
    QLineEdit *audioEdit() const { return fAudio; }

private:
    QToolButton *addToolButton(const QString &name, const QString &caption);

    // Buttons and the names of the actions they run.
    QList<std::pair<QToolButton *, QString>> fActionButtons;

    int fZoom = 100;
    QList<QToolButton *> fObjectTools;
    QList<QWidget *> fPositionEditors;
    QStackedWidget *fProperty = nullptr;
    QLineEdit *fAudio = nullptr;
    QLabel *fPreview = nullptr;
    QSize fImageSize;
    bool fMissing = false;
};
