// The page editor of the main window: zoom commands, the object editor's
// edits and the window's one undo stack, which the page list's moves and the
// object edits share.
#include "ui/mainwindow.h"
#include "ui/pageeditor.h"
#include "ui/pagelistpanel.h"
#include "ui/previewpanel.h"
#include "ui_mainwindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QUndoStack>

// The page list's stack is handed to the editor before any command is pushed, so page moves and
// object edits undo and redo as one history in the order they were made.
void TfrmMain::ConnectEditorCommands()
{
    QUndoStack *stack = fPageList->undoStack();
    fPreview->editor()->setUndoStack(stack);

    QAction *undo = stack->createUndoAction(this, tr("&Undo"));
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = stack->createRedoAction(this, tr("&Redo"));
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Undo and redo both change the magazine, so each marks it modified; the actions made by the
    // stack enable themselves and show the next command's text on their own.
    connect(undo, &QAction::triggered, this, [this] { MarkModified(); });
    connect(redo, &QAction::triggered, this, [this] { MarkModified(); });

    ui->actZoomin->setShortcut(QKeySequence::ZoomIn);
    ui->actZoomout->setShortcut(QKeySequence::ZoomOut);
    ui->actReduction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    auto *edit = new QMenu(tr("&Edit"), this);
    edit->setObjectName(QStringLiteral("miEdit"));
    edit->addActions({undo, redo});
    edit->addSeparator();
    edit->addActions(
        {ui->actZoomin, ui->actZoomout, ui->actReduction, ui->actFitWidth, ui->actFitHeight});
    // The Edit menu goes into the bar just before the Image menu.
    menuBar()->insertMenu(ui->miImage->menuAction(), edit);

    connect(ui->actFitWidth, &QAction::triggered, fPreview, &TPreviewPanel::actFitWidthExecute);
    connect(ui->actFitHeight, &QAction::triggered, fPreview, &TPreviewPanel::actFitHeightExecute);
    connect(ui->actReduction, &QAction::triggered, fPreview, &TPreviewPanel::actReductionExecute);
    connect(ui->actZoomin, &QAction::triggered, fPreview, &TPreviewPanel::actZoominExecute);
    connect(ui->actZoomout, &QAction::triggered, fPreview, &TPreviewPanel::actZoomoutExecute);
    // These connections come after the preview's own slots, and Qt calls slots in connection
    // order, so the command state is read after the zoom has been applied.
    for (QAction *zoom :
         {ui->actFitWidth, ui->actFitHeight, ui->actReduction, ui->actZoomin, ui->actZoomout})
        connect(zoom, &QAction::triggered, this, [this] { UpdateCommandState(); });

    // Edits in the preview mark the magazine modified, and the preview's own state changes refresh
    // the window's commands.
    connect(fPreview, &TPreviewPanel::edited, this, [this] { MarkModified(); });
    connect(fPreview, &TPreviewPanel::commandStateChanged, this, [this] { UpdateCommandState(); });
}
