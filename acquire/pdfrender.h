#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Rendering the pages of a PDF file to JPEG files, one per page, named after
// the PDF's file title and the page number from 1 ("report1.jpg",
// "report2.jpg", ...), at JPEG quality 40, anti-aliased, the crop box being
// the page.

enum TPdfRenderer
{
    pr_Ghostscript = 0,
    pr_Builtin = 1
};

// The renderer a new user gets: the faster one on this program's benchmark.
constexpr TPdfRenderer kDefaultPdfRenderer = pr_Builtin;

// One PDF at one resolution, rendered into outputFolder.
struct TRenderJob
{
    QString pdfFile;
    QString password;
    int dpi = 96;
    int pageCount = 0;
    QString outputFolder;
};

// Pages done of the total; called on the thread that started the render.
using TRenderProgress = std::function<void(int done, int total)>;

// The file name of a page's picture, page counted from 1.
QString PdfPageImageName(const QString &pdfFile, int page);

// The pixel size Ghostscript gives a page of that size in points.
QSize PdfPagePixels(const QSizeF &points, int dpi);

// Ghostscript's arguments for rendering pages first..last (0 for both: all
// pages) to the output template. The password is never among them: when
// there is one, passwordFile names the file that holds its switch.
QStringList GhostscriptArguments(int dpi, const QString &outputTemplate, const QString &pdfFile,
                                 const QString &passwordFile = QString(), int firstPage = 0,
                                 int lastPage = 0);

// The password switch as Ghostscript reads it from an argument file, where
// a double quote needs a backslash and blanks need quotes.
QByteArray GhostscriptPasswordArgument(const QString &password);

// Renders with `processes` Ghostscript processes at once, each given one
// range of pages; 1 runs the single command over the whole document. The
// program's folders go on the search path of these processes only. Throws
// TError when Ghostscript cannot be started, or wrote no page without being
// cancelled.
void RenderWithGhostscript(const TRenderJob &job, const QString &gsExe, int processes,
                           const std::atomic_bool *cancel, const TRenderProgress &progress);

// Renders in this process on `threads` threads, each with its own copy of
// the document. Cancel aborts the pages being drawn. Throws TError when the
// document cannot be opened or a picture cannot be written.
void RenderWithPoppler(const TRenderJob &job, int threads, const std::atomic_bool *cancel,
                       const TRenderProgress &progress);

// One rendered page: its picture and its page in the PDF, from 0.
struct TPdfPage
{
    QString image;
    int pageIndex = 0;
};

// The root of the rendered pages' cache, below the user's data folder.
QString PdfCacheRoot();

// The cache folder of one PDF at one resolution. The folder's name holds the
// file title and resolution, and a key made of the absolute path, size and
// modification time, so two different files of the same name never share
// pages and a changed file is rendered again.
QString GetPdfCacheFolder(const QString &cacheRoot, const QString &pdfFile, int dpi);

// True when the folder holds every page's picture and each of them decodes.
bool IsPdfCacheComplete(const QString &folder, const QString &pdfFile, int pageCount);

// The pictures of the folder's pages in page order; missing pages are left out.
QList<TPdfPage> ListPdfPages(const QString &folder, const QString &pdfFile, int pageCount);

// What one PDF import asks for.
struct TPdfRequest
{
    QString pdfFile;
    int dpi = 96;
    bool clearCache = false;
    TPdfRenderer renderer = kDefaultPdfRenderer;
};

// Turns a PDF into page pictures: asks for the password when the file needs
// one, reuses a complete cache, otherwise renders into a folder of its own
// and puts it in the cache's place only when the render was not cancelled.
class TPdfRasterizer
{
public:
    // Asked until it gives a password that opens the file; gets the previous
    // attempt and returns false when the user gives up.
    std::function<bool(QString &password)> askPassword;
    TRenderProgress progress;
    const std::atomic_bool *cancel = nullptr;
    QString cacheRoot = PdfCacheRoot();
    // Ghostscript's installation folder; without the program there the
    // built-in renderer is used.
    QString gsFolder;
    int workers = 0; // 0: one per processor core

    // The pages in order. Empty when cancelled (see cancelled()); throws
    // TError when the file is missing or not a PDF document, or the render fails.
    QList<TPdfPage> Run(const TPdfRequest &request);

    bool cancelled() const { return fCancelled; }
    int pageCount() const { return fPageCount; }
    // The renderer that ran; none when the cache served.
    bool rendered() const { return fRendered; }
    TPdfRenderer usedRenderer() const { return fUsed; }
    // Ghostscript was asked for but not found, so the built-in renderer ran.
    bool ghostscriptMissing() const { return fGhostscriptMissing; }

private:
    bool Stopped() const;
    bool AskPassword(const QString &pdfFile, QString &password);

    bool fCancelled = false;
    bool fRendered = false;
    bool fGhostscriptMissing = false;
    int fPageCount = 0;
    TPdfRenderer fUsed = kDefaultPdfRenderer;
};
