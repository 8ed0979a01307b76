/*
 * Assembles the page-view tab from an exclusive column of object tools, a zoom bar, a stack
 * showing either the page view or a notice for an unreadable picture, the property panel and the
 * page-audio bar. The tool buttons drive the TPageEditor built over the view. The editor's signals
 * flow back to check the matching tool, refresh the property panel and enable the delete button.
 * The zoom and audio buttons get their actions only when BindActions attaches the window's actions
 * to them by object name. Zoom changes reach the label through a short single-shot timer.
 */
#include "ui/previewpanel.h"

#include "model/imageinfo.h"
#include "toolchain/textutils.h"
#include "ui/pageeditor.h"
#include "ui/pageview.h"
#include "ui/propertypanel.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace {

// The button group's id of the selection tool; the drawing tools have their
// kind codes.
constexpr int kSelectTool = 100;

// Returns the first action whose object name matches, or null when none does.
QAction *actionNamed(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *action : actions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

} // namespace

QToolButton *TPreviewPanel::addToolButton(const QString &name, const QString &caption)
{
    // Parented to the panel but placed in no layout; the caller adds it where it belongs, or hides
    // it.
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

TPreviewPanel::TPreviewPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlPageView"));

    // The tool column: exactly one of the selection and drawing tools is down.
    auto *tools = new QVBoxLayout;
    fTools = new QButtonGroup(this);
    fTools->setExclusive(true);
    // Each entry holds the object name, caption, tip and button-group id. The drawing tools use
    // their kind codes as ids, so idClicked can hand the id straight to the editor's setTool.
    const std::tuple<const char *, const char *, const char *, int> kinds[] = {
        {"btnDefault", "Select", "Select and operate graphs", kSelectTool},
        {"btnAddLink", "Link", "Add link", et_Link},
        {"btnAddMemo", "Text", "Add text", et_Text},
        {"btnAddImage", "Picture", "Add image", et_Image},
        {"btnAddAudio", "Audio", "Add music", et_Audio},
        {"btnAddVideo", "Video", "Add video", et_Video},
        {"btnAddGif", "GIF", "Add gif animation", et_Gif}};
    for (const auto &[name, caption, hint, kind] : kinds) {
        QToolButton *button = addToolButton(QLatin1String(name), tr(caption));
        button->setToolTip(tr(hint));
        button->setAccessibleName(tr(hint));
        button->setCheckable(true);
        fTools->addButton(button, kind);
        tools->addWidget(button);
        // The selection tool stays out of fObjectTools, so EnableObjectTools never disables it.
        if (kind != kSelectTool)
            fObjectTools << button;
    }
    // The panel starts with the selection tool down.
    fTools->button(kSelectTool)->setChecked(true);
    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    tools->addWidget(separator);
    fDelete = addToolButton(QStringLiteral("btnDeleteLines"), tr("Delete"));
    fDelete->setToolTip(tr("Delete the selected objects (Delete)"));
    fDelete->setAccessibleName(tr("Delete the selected objects"));
    tools->addWidget(fDelete);
    // Kept hidden: the command state enables them by name.
    addToolButton(QStringLiteral("btnCropZoom"), tr("Zoom to area"))->hide();
    fHand = addToolButton(QStringLiteral("btnHand"), tr("Move view"));
    fHand->setCheckable(true);
    // The hand button is hidden but kept checked; SetHandMode checks it again after the fit and
    // reset commands.
    fHand->setChecked(true);
    fHand->hide();
    tools->addStretch();

    auto *zoomBar = new QHBoxLayout;
    // Each pair names a button and the window action that BindActions will attach to it.
    const std::pair<const char *, const char *> zooms[] = {{"btnFitw", "actFitWidth"},
                                                           {"btnFitH", "actFitHeight"},
                                                           {"btnReduction", "actReduction"},
                                                           {"btnZoomOut", "actZoomout"},
                                                           {"btnZoomIn", "actZoomin"}};
    for (const auto &[name, actionName] : zooms) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        fActionButtons.append({button, QLatin1String(actionName)});
        zoomBar->addWidget(button);
    }
    fZoomLabel = new QLabel(QStringLiteral("100%"), this);
    fZoomLabel->setObjectName(QStringLiteral("lblZoom"));
    fZoomLabel->setAccessibleName(tr("Zoom"));
    zoomBar->addWidget(fZoomLabel);
    zoomBar->addStretch();
    // Restarted by every zoom change, so a burst of changes updates the label once, 50 ms after
    // the last one.
    fZoomTimer = new QTimer(this);
    fZoomTimer->setObjectName(QStringLiteral("tmrGetZoom"));
    fZoomTimer->setSingleShot(true);
    fZoomTimer->setInterval(50);
    connect(fZoomTimer, &QTimer::timeout, this, &TPreviewPanel::UpdateZoomLabel);

    // The stack holds the view and the notice; ShowPage and ShowMissing switch between them.
    fPreviewStack = new QStackedWidget(this);
    fView = new TPageView(fPreviewStack);
    fMissingNotice = new QLabel(fPreviewStack);
    fMissingNotice->setObjectName(QStringLiteral("lblPageMissing"));
    fMissingNotice->setAlignment(Qt::AlignCenter);
    fMissingNotice->setWordWrap(true);
    fMissingNotice->setFrameShape(QFrame::StyledPanel);
    fPreviewStack->addWidget(fView);
    fPreviewStack->addWidget(fMissingNotice);
    fEditor = new TPageEditor(fView, this);

    fProperty = new TPropertyPanel(this);
    // The property panel makes its edits through the same editor that works on the view.
    fProperty->setEditor(fEditor);

    auto *audioBar = new QHBoxLayout;
    auto *audioLabel = new QLabel(tr("Page &audio:"), this);
    fAudio = new QLineEdit(this);
    fAudio->setObjectName(QStringLiteral("edtAudio"));
    fAudio->setReadOnly(true);
    audioLabel->setBuddy(fAudio);
    audioBar->addWidget(audioLabel);
    audioBar->addWidget(fAudio, 1);
    const std::pair<const char *, const char *> audio[] = {{"btnSelectAudio", "actSelectAudio"},
                                                           {"btnRunAudio", "actRunAudio"},
                                                           {"btnStopAudio", "actStopAudio"},
                                                           {"btnClearAudio", "actClearAudio"}};
    for (const auto &[name, actionName] : audio) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        fActionButtons.append({button, QLatin1String(actionName)});
        audioBar->addWidget(button);
    }
    auto *audioPanel = new QWidget(this);
    audioPanel->setObjectName(QStringLiteral("pnlAudio"));
    audioPanel->setLayout(audioBar);

    // A narrow window cuts the zoom bar rather than growing to fit it.
    auto *zoomPanel = new QWidget(this);
    zoomPanel->setLayout(zoomBar);
    zoomPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    zoomBar->setContentsMargins(0, 0, 0, 0);
    auto *centre = new QVBoxLayout;
    centre->addWidget(zoomPanel);
    centre->addWidget(fPreviewStack, 1);
    auto *row = new QHBoxLayout;
    row->addLayout(tools);
    row->addLayout(centre, 1);
    row->addWidget(fProperty);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(audioPanel);

    // Clicking a tool passes its id to the editor. The editor reports its tool back, with a
    // negative kind meaning selection, mapped to the select button, so the checked button follows
    // the editor's tool.
    connect(fTools, &QButtonGroup::idClicked, fEditor, &TPageEditor::setTool);
    connect(fEditor, &TPageEditor::toolChanged, this,
            [this](int kind) { fTools->button(kind < 0 ? kSelectTool : kind)->setChecked(true); });
    connect(fDelete, &QToolButton::clicked, fEditor, &TPageEditor::DeleteSelected);
    // Selection changes update the delete button, the position editors and the property page.
    connect(fEditor, &TPageEditor::selectionChanged, this, &TPreviewPanel::ievPreviewSelectObject);
    connect(fEditor, &TPageEditor::objectShown, fProperty, &TPropertyPanel::ShowObjectProperties);
    connect(fEditor, &TPageEditor::objectDoubleClicked, this,
            &TPreviewPanel::ievPreviewObjectDblClick);
    connect(fEditor, &TPageEditor::edited, this, &TPreviewPanel::edited);
    // Besides restarting the label timer, a zoom change lets the commands update their state.
    connect(fView, &TPageView::zoomChanged, this, [this] {
        fZoomTimer->start();
        emit commandStateChanged();
    });
}

void TPreviewPanel::BindActions(const QList<QAction *> &actions)
{
    // Buttons whose action is not in the list stay without an action.
    for (const auto &[button, name] : fActionButtons) {
        QAction *action = actionNamed(actions, name);
        if (!action)
            continue;
        button->setDefaultAction(action);
        // Run and Stop take turns in the same place.
        button->setVisible(action->isVisible());
        // The button follows later visibility changes of its action; the init-capture copies the
        // pointer out of the structured binding for the lambda.
        connect(action, &QAction::visibleChanged, button,
                [button = button, action] { button->setVisible(action->isVisible()); });
    }
}

void TPreviewPanel::EnableObjectTools(bool enabled)
{
    // Remembered so that later selection changes keep the delete button off while the tools are
    // disabled.
    fToolsEnabled = enabled;
    for (QToolButton *button : std::as_const(fObjectTools))
        button->setEnabled(enabled);
    // Delete needs both enabled tools and at least one selected object.
    fDelete->setEnabled(enabled && !fView->selection().isEmpty());
    // A drawing tool still in use when the tools are disabled is dropped back to selection (-1).
    if (!enabled && fEditor->tool() >= 0)
        fEditor->setTool(-1);
}

void TPreviewPanel::EnablePositionEditors(bool enabled)
{
    fProperty->EnablePositionEditors(enabled);
}

bool TPreviewPanel::ShowPage(TImageInfo *page)
{
    // A page the editor cannot show gets the notice with its picture path, and fMissing stays true
    // until some page is shown.
    if (page && !fEditor->ShowPage(page)) {
        ShowMissing(page->resourceImage());
        return false;
    }
    // A null page clears the editor and still shows the empty view, returning true.
    if (!page)
        fEditor->ShowPage(nullptr);
    fMissing = false;
    fPreviewStack->setCurrentWidget(fView);
    // The picture path serves as the view's accessible description, and it is empty when clearing.
    fView->setAccessibleDescription(page ? page->resourceImage() : QString());
    return true;
}

void TPreviewPanel::ShowMissing(const QString &path)
{
    fMissing = true;
    fMissingNotice->setText(tr("The picture of this page cannot be shown:\n%1\n\n"
                               "The file is missing or is not a picture.")
                                .arg(path));
    fMissingNotice->setAccessibleDescription(fMissingNotice->text());
    fPreviewStack->setCurrentWidget(fMissingNotice);
}

void TPreviewPanel::ClearImage()
{
    ShowPage(nullptr);
}

QSize TPreviewPanel::imageSize() const
{
    // While the notice is shown the size is empty, whatever the view still holds.
    return fMissing ? QSize() : fView->imageSize();
}

int TPreviewPanel::zoom() const
{
    // Truncated to whole percent, so 133.7 becomes 133.
    return int(fView->zoom());
}

int TPreviewPanel::selectedObjectCount() const
{
    return int(fView->selection().size());
}

void TPreviewPanel::UpdateZoomLabel()
{
    // Reads the view's zoom and appends a percent sign.
    fZoomLabel->setText(FormatDecimal(1, 0, fView->zoom()) + QLatin1Char('%'));
}

void TPreviewPanel::SetHandMode()
{
    fHand->setChecked(true);
}

void TPreviewPanel::actFitWidthExecute()
{
    // Fitting and the 100% reset also switch to hand mode; zooming in and out do not.
    fView->FitWidth();
    UpdateZoomLabel();
    SetHandMode();
}

void TPreviewPanel::actFitHeightExecute()
{
    fView->FitHeight();
    UpdateZoomLabel();
    SetHandMode();
}

void TPreviewPanel::actReductionExecute()
{
    fView->setZoom(100);
    UpdateZoomLabel();
    SetHandMode();
}

void TPreviewPanel::actZoominExecute()
{
    // Adds 20 points to the zoom, so 100 becomes 120, and shows the result at once rather than
    // waiting for the timer.
    fView->setZoom(fView->zoom() + 20);
    UpdateZoomLabel();
}

void TPreviewPanel::actZoomoutExecute()
{
    // A zoom of 0 or less is not applied: at 20 or less the zoom stays.
    fView->setZoom(std::max(0.0, fView->zoom() - 20));
    UpdateZoomLabel();
}

void TPreviewPanel::ievPreviewSelectObject()
{
    // Delete also needs the tools enabled; the property panel shows the first selected object.
    const bool selected = !fView->selection().isEmpty();
    fDelete->setEnabled(fToolsEnabled && selected);
    fProperty->EnablePositionEditors(selected);
    if (selected)
        fProperty->ShowObjectProperties(fView->selection().first());
    emit commandStateChanged();
}

void TPreviewPanel::ievPreviewObjectDblClick(int handle)
{
    // Unknown handles do nothing.
    const TEmbeddedInfo *record = fEditor->FindPageObject(handle);
    if (!record)
        return;
    // A double-click opens the chooser that fits the object's kind. Audio and video open it only
    // for file sources, and links, text and other kinds do nothing.
    switch (fEditor->FindPageObjectKind(handle)) {
    case et_Image:
        fProperty->btnSelImagePathClick();
        break;
    case et_Audio:
        // The cast relies on audio and video records being TMediaEmbeddedInfo.
        if (static_cast<const TMediaEmbeddedInfo *>(record)->resourceType() == ert_FromFile)
            fProperty->btnSelAudioFileClick();
        break;
    case et_Video:
        if (static_cast<const TMediaEmbeddedInfo *>(record)->resourceType() == ert_FromFile)
            fProperty->btnSelVideoFileClick();
        break;
    case et_Gif:
        fProperty->btnSelGifPathClick();
        break;
    default:
        break;
    }
}
