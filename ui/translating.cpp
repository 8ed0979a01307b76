/*
 * Imports a PDF as page pictures without blocking the window: a selection dialog picks the file
 * and options unless pdfFile is already set, then a TTranslateThread runs the rasterizer with the
 * chosen Ghostscript folder. The worker reports progress across threads and asks for a password
 * through a blocking signal, so it waits while the window shows the prompt. Cancel sets an atomic
 * flag handed to the rasterizer. When the thread finishes, WorkerFinished copies its results and
 * closes the dialog.
 */
#include "ui/translating.h"

#include "persist/messagetable.h"
#include "persist/user.h"
#include "toolchain/apperror.h"
#include "toolchain/ghostscript.h"
#include "toolchain/shellopen.h"
#include "ui/formlanguage.h"
#include "ui/messages.h"
#include "ui/selectpdf.h"
#include "ui_translating.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

namespace {

const int kPasswordCaptionEntry = 85;
const int kPasswordPromptEntry = 86;
const int kProgressEntry = 87;
const int kNoGhostscriptEntry = 88;
const int kGhostscriptAddressEntry = 89;
const int kMaxPasswordLength = 255;

} // namespace

TTranslateThread::TTranslateThread(const TPdfRequest &request, const QString &gsFolder,
                                   QObject *parent)
    : QThread(parent), fRequest(request), fGsFolder(gsFolder)
{}

TTranslateThread::~TTranslateThread()
{
    // Setting the flag before waiting lets a running import stop, so the QThread is never
    // destroyed while it still runs.
    Cancel();
    wait();
}

void TTranslateThread::run()
{
    TPdfRasterizer rasterizer;
    rasterizer.gsFolder = fGsFolder;
    rasterizer.cancel = &fCancel;
    rasterizer.progress = [this](int done, int total) { emit progress(done, total); };
    rasterizer.askPassword = [this](QString &password) {
        bool ok = false;
        emit passwordNeeded(fRequest.pdfFile, &password, &ok);
        // A cancel requested while the prompt was open also counts as giving up.
        return ok && !fCancel.load();
    };
    try {
        pages = rasterizer.Run(fRequest);
        cancelled = rasterizer.cancelled();
    } catch (const TError &e) {
        // On failure pages stay empty and only the message is kept.
        error = e.message();
    }
}

TfrmTranslating::TfrmTranslating(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmTranslating>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmTranslating::btnCancelClick);
    LoadWindowLanguage(this);
}

TfrmTranslating::~TfrmTranslating()
{
    // The worker has no parent, so it is deleted here, and its destructor cancels and waits.
    delete fWorker;
}

QString TfrmTranslating::GhostscriptFolderOfSettings()
{
    const TUser &settings = UserSettings();
    // Any nonzero path type means the user's own folder; zero means search.
    if (settings.gsPathType != 0)
        return QDir::cleanPath(settings.gsPath);
    return FindGhostscriptFolder();
}

void TfrmTranslating::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ShowProgress(-1, 0);
    if (!fStarted) {
        fStarted = true;
        // The selection dialog opens once this window is on screen.
        QTimer::singleShot(0, this, &TfrmTranslating::Start);
    }
}

bool TfrmTranslating::SelectPdf()
{
    TfrmSelectPDF select(this);
    select.exec();
    pdfFile = select.PDFFile;
    dpi = select.DPI;
    clear = select.ClearCache;
    storage = select.Storage;
    renderer = select.Renderer;
    // An empty file or a DPI of zero or less counts as a cancelled selection.
    return !pdfFile.isEmpty() && dpi > 0;
}

void TfrmTranslating::Start()
{
    // A cancelled selection or a missing file (the selection warned of it)
    // ends the import with nothing more to say.
    if ((pdfFile.isEmpty() && !SelectPdf()) || !QFileInfo(pdfFile).isFile()) {
        done(Rejected);
        return;
    }
    const QString gsFolder = GhostscriptFolderOfSettings();
    // Without Ghostscript the built-in renderer does the work; the user
    // only learns where Ghostscript is to be had.
    if (renderer == pr_Ghostscript && GetGsConsoleExe(gsFolder).isEmpty() &&
        ShowQuestion(this, FormatMessage(kNoGhostscriptEntry),
                     QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
        ShellOpen(FormatMessage(kGhostscriptAddressEntry));
    fWorker = new TTranslateThread({pdfFile, dpi, clear, renderer}, gsFolder);
    connect(fWorker, &TTranslateThread::progress, this, &TfrmTranslating::ShowProgress);
    // Blocking keeps the worker suspended until AskPassword returns, so the password and ok
    // pointers into the worker's stack stay valid.
    connect(fWorker, &TTranslateThread::passwordNeeded, this, &TfrmTranslating::AskPassword,
            Qt::BlockingQueuedConnection);
    connect(fWorker, &QThread::finished, this, &TfrmTranslating::WorkerFinished);
    fWorker->start();
}

void TfrmTranslating::ShowProgress(int done, int total)
{
    // The label names the page being rendered.
    const int current = total > 0 ? std::min(done + 1, total) : 0;
    // For example, done 2 of total 5 shows page 3 of 5; done 5 of 5 stays at 5; a total of zero or
    // less shows 0.
    ui->lblProgress->setText(FormatMessageOr(kProgressEntry, {current, total},
                                             QStringLiteral("Converting page %d of %d...")));
    // The call from showEvent passes (-1, 0), giving a range of 0 to 0, which QProgressBar shows
    // as busy.
    ui->pbProgress->setMaximum(std::max(total, 0));
    ui->pbProgress->setValue(std::max(done, 0));
}

void TfrmTranslating::AskPassword(const QString &file, QString *password, bool *ok)
{
    QInputDialog prompt(this);
    prompt.setObjectName(QStringLiteral("dlgPdfPassword"));
    prompt.setWindowTitle(FormatMessage(kPasswordCaptionEntry));
    prompt.setLabelText(FormatMessage(kPasswordPromptEntry, {QStringLiteral("\n") + file}));
    // Starts from the previous attempt, as the signal promises.
    prompt.setTextValue(*password);
    // The dialog's own line edit is reached this way to cap the length.
    if (auto *edit = prompt.findChild<QLineEdit *>())
        edit->setMaxLength(kMaxPasswordLength);
    *ok = prompt.exec() == QDialog::Accepted;
    if (*ok)
        *password = prompt.textValue();
}

void TfrmTranslating::WorkerFinished()
{
    imageList = fWorker->pages;
    cancelled = fWorker->cancelled;
    error = fWorker->error;
    // Any pages accept the import, even when it was cancelled partway; cancelled and error tell
    // the caller why.
    done(imageList.isEmpty() ? Rejected : Accepted);
}

void TfrmTranslating::btnCancelClick()
{
    // Disabling stops repeated clicks; the window closes only when the worker finishes.
    ui->btnCancel->setEnabled(false);
    if (fWorker)
        fWorker->Cancel();
}

// Escape cancels like the button; the window closes when the work has stopped.
void TfrmTranslating::reject()
{
    // Once the worker exists but has stopped, Escape does nothing, because WorkerFinished closes
    // the window.
    if (fWorker && fWorker->isRunning())
        btnCancelClick();
    else if (!fWorker)
        QDialog::reject();
}
