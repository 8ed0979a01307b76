#include "ui/previewpanel.h"

#include <QAction>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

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

    auto *tools = new QVBoxLayout;
    QToolButton *selection = addToolButton(QStringLiteral("btnDefault"), tr("Select"));
    selection->setCheckable(true);
    selection->setChecked(true);
    tools->addWidget(selection);
    const std::pair<const char *, const char *> kinds[] = {
        {"btnAddLink", "Link"},      {"btnAddMemo", "Text"},   {"btnAddImage", "Picture"},
        {"btnAddAudio", "Audio"},    {"btnAddVideo", "Video"}, {"btnAddGif", "GIF"},
        {"btnDeleteLines", "Delete"}};
    for (const auto &[name, caption] : kinds) {
        QToolButton *button = addToolButton(QLatin1String(name), tr(caption));
        tools->addWidget(button);
        fObjectTools << button;
    }
    // Kept hidden: the command state enables them by name.
    addToolButton(QStringLiteral("btnCropZoom"), tr("Zoom to area"))->hide();
    addToolButton(QStringLiteral("btnHand"), tr("Move view"))->hide();
    tools->addStretch();

    auto *zoomBar = new QHBoxLayout;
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
    auto *zoomLabel = new QLabel(QStringLiteral("100%"), this);
    zoomLabel->setObjectName(QStringLiteral("lblZoom"));
    zoomBar->addWidget(zoomLabel);
    zoomBar->addStretch();

    fPreview = new QLabel(this);
    fPreview->setObjectName(QStringLiteral("ievPreview"));
    fPreview->setFrameShape(QFrame::StyledPanel);
    fPreview->setAlignment(Qt::AlignCenter);
    fPreview->setWordWrap(true);
    fPreview->setAccessibleName(tr("Page preview"));
    fPreview->setMinimumSize(200, 200);
    fPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    fProperty = new QStackedWidget(this);
    fProperty->setObjectName(QStringLiteral("nbProperty"));
    auto *empty = new QWidget(fProperty);
    empty->setObjectName(QStringLiteral("Default"));
    fProperty->addWidget(empty);
    auto *position = new QWidget(fProperty);
    auto *form = new QFormLayout(position);
    for (const char *name : {"Left", "Top", "Width", "Height"}) {
        auto *edit = new QLineEdit(position);
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(name));
        auto *label = new QLabel(tr(name) + QLatin1Char(':'), position);
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(name));
        label->setBuddy(edit);
        form->addRow(label, edit);
        fPositionEditors << label << edit;
    }
    fProperty->addWidget(position);
    fProperty->setFixedWidth(180);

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

    auto *centre = new QVBoxLayout;
    centre->addLayout(zoomBar);
    centre->addWidget(fPreview, 1);
    auto *row = new QHBoxLayout;
    row->addLayout(tools);
    row->addLayout(centre, 1);
    row->addWidget(fProperty);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(audioPanel);
}

void TPreviewPanel::BindActions(const QList<QAction *> &actions)
{
    for (const auto &[button, name] : fActionButtons) {
        QAction *action = actionNamed(actions, name);
        if (!action)
            continue;
        button->setDefaultAction(action);
        // Run and Stop take turns in the same place.
        button->setVisible(action->isVisible());
        connect(action, &QAction::visibleChanged, button,
                [button = button, action] { button->setVisible(action->isVisible()); });
    }
}

void TPreviewPanel::EnableObjectTools(bool enabled)
{
    for (QToolButton *button : fObjectTools)
        button->setEnabled(enabled);
}

void TPreviewPanel::EnablePositionEditors(bool enabled)
{
    for (QWidget *editor : fPositionEditors)
        editor->setEnabled(enabled);
    if (!enabled)
        fProperty->setCurrentIndex(0);
}

bool TPreviewPanel::ShowImage(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Decoding at the size shown keeps a large page quick to show.
    const QSize room = fPreview->contentsRect().size().expandedTo(QSize(200, 200));
    if (full.isValid() && (full.width() > room.width() || full.height() > room.height()))
        reader.setScaledSize(full.scaled(room, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowMissing(path);
        return false;
    }
    fMissing = false;
    fImageSize = full.isValid() ? full : image.size();
    fPreview->setPixmap(QPixmap::fromImage(image));
    fPreview->setAccessibleDescription(path);
    return true;
}

void TPreviewPanel::ShowMissing(const QString &path)
{
    fMissing = true;
    fImageSize = QSize();
    fPreview->setPixmap(QPixmap());
    fPreview->setText(tr("The picture of this page cannot be shown:\n%1\n\n"
                         "The file is missing or is not a picture.")
                          .arg(path));
    fPreview->setAccessibleDescription(fPreview->text());
}

void TPreviewPanel::ClearImage()
{
    fMissing = false;
    fImageSize = QSize();
    fPreview->clear();
    fPreview->setAccessibleDescription(QString());
}
