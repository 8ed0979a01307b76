#pragma once

#include "acquire/pdfrender.h"

#include <QDialog>
#include <QThread>
#include <atomic>
#include <memory>

namespace Ui {
class TfrmTranslating;
}

// Turns one PDF into page pictures off the user-interface thread. The
// password prompt is the window's: the worker asks through a signal and
// waits for the answer.
class TTranslateThread : public QThread
{
    Q_OBJECT

public:
    TTranslateThread(const TPdfRequest &request, const QString &gsFolder,
                     QObject *parent = nullptr);
    ~TTranslateThread() override;

    void Cancel() { fCancel = true; }

    // Read once the thread has finished.
    QList<TPdfPage> pages;
    bool cancelled = false;
    QString error;

signals:
    void progress(int done, int total);
    // Asks for the password, starting from the previous attempt; ok false
    // when the user gives up.
    void passwordNeeded(const QString &pdfFile, QString *password, bool *ok);

protected:
    void run() override;

private:
    TPdfRequest fRequest;
    QString fGsFolder;
    std::atomic_bool fCancel{false};
};

// The modal progress window of a PDF import: asks for the file and options
// unless pdfFile is set, renders with pages done of total and a Cancel
// button, and closes when the work has ended.
class TfrmTranslating : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("LanguageUnit", "uFrmTranslating")

public:
    explicit TfrmTranslating(QWidget *parent = nullptr);
    ~TfrmTranslating() override;

    QString pdfFile;
    int dpi = 96;
    bool clear = false;
    int storage = 0;
    TPdfRenderer renderer = kDefaultPdfRenderer;
    // After the window closed: the pages, or why there are none.
    QList<TPdfPage> imageList;
    bool cancelled = false;
    QString error;

    // The Ghostscript folder the settings name or, when they say so, the
    // one found on this computer.
    static QString GhostscriptFolderOfSettings();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void Start();
    bool SelectPdf();
    void ShowProgress(int done, int total);
    void AskPassword(const QString &file, QString *password, bool *ok);
    void WorkerFinished();
    void btnCancelClick();

    std::unique_ptr<Ui::TfrmTranslating> ui;
    TTranslateThread *fWorker = nullptr;
    bool fStarted = false;
};
