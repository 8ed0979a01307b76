#pragma once

#include <QSize>
#include <QWidget>

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimer;
class QToolButton;
class TImageInfo;
class TPageEditor;
class TPageView;
class TPropertyPanel;

// The "Page view" tab: the object tool column, the page preview with its
// zoom bar, the property panel and the page-audio bar.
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

    // Shows the page's picture with its objects; a picture that cannot be
    // read gets a notice instead. False then.
    bool ShowPage(TImageInfo *page);
    void ClearImage();
    QSize imageSize() const;
    bool showsMissing() const { return fMissing; }

    TPageEditor *editor() const { return fEditor; }
    TPageView *view() const { return fView; }
    TPropertyPanel *propertyPanel() const { return fProperty; }

    int zoom() const;
    int selectedObjectCount() const;
    QLineEdit *audioEdit() const { return fAudio; }

    void actFitWidthExecute();
    void actFitHeightExecute();
    void actReductionExecute();
    void actZoominExecute();
    void actZoomoutExecute();
    void UpdateZoomLabel();
    void SetHandMode();

signals:
    // An object's record changed.
    void edited();
    // The selection or the zoom changed: commands may change their state.
    void commandStateChanged();

private:
    QToolButton *addToolButton(const QString &name, const QString &caption);
    void ShowMissing(const QString &path);
    void ievPreviewSelectObject();
    void ievPreviewObjectDblClick(int handle);

    // Buttons and the names of the actions they run.
    QList<std::pair<QToolButton *, QString>> fActionButtons;

    QList<QToolButton *> fObjectTools;
    QToolButton *fDelete = nullptr;
    QButtonGroup *fTools = nullptr;
    QToolButton *fHand = nullptr;
    QLabel *fZoomLabel = nullptr;
    QTimer *fZoomTimer = nullptr;
    QStackedWidget *fPreviewStack = nullptr;
    TPageView *fView = nullptr;
    QLabel *fMissingNotice = nullptr;
    TPageEditor *fEditor = nullptr;
    TPropertyPanel *fProperty = nullptr;
    QLineEdit *fAudio = nullptr;
    bool fMissing = false;
    bool fToolsEnabled = false;
};
