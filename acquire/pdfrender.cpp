/*
 * Renders a PDF's pages to JPEG files and keeps them in a cache with one folder per file and
 * resolution. Pages are drawn either by Ghostscript processes, one per page range, or by Poppler
 * on several threads. TPdfRasterizer::Run drives the whole process. It checks the file and asks
 * for a password until one opens it. Then it counts the pages and reuses a cache folder in which
 * every page decodes. Otherwise it renders into a temporary staging folder that takes the cache
 * folder's place only when the render ends uncancelled. Both renderers hand their work to
 * RunTasks, which runs each task on its own thread while polling progress on the caller's thread.
 */
#include "acquire/pdfrender.h"

#include "acquire/pdflib.h"
#include "persist/messagetable.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"
#include "toolchain/ghostscript.h"
#include "toolchain/process.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <poppler-qt6.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Both renderers use this quality, so their pictures match.
const int kJpegQuality = 40;
// RunTasks reports progress this often. It can also notice that all tasks have ended up to this
// much later.
const int kProgressPollMs = 100;

// Message numbers given to FormatMessageOr together with an English fallback text.
const int kNotPdfEntry = 180;
const int kGhostscriptFailedEntry = 181;
const int kCannotWriteEntry = 182;
const int kMissingFileEntry = 93;

// wanted 0 or less means one worker per core. The result never exceeds the page count and is never
// below 1: wanted 0 on 8 cores with 3 pages gives 3, and 0 pages gives 1.
int workerCount(int wanted, int pageCount)
{
    const int cores = wanted > 0 ? wanted : std::max(1, QThread::idealThreadCount());
    return std::max(1, std::min(cores, pageCount));
}

// Runs the tasks on threads of their own and reports progress from the
// calling thread while they run. The first error a task throws is thrown
// again once all have ended.
void RunTasks(const std::vector<std::function<void()>> &tasks, const std::function<int()> &done,
              int total, const TRenderProgress &progress)
{
    // The threads capture these locals by reference, so every thread must be joined before the
    // function returns.
    QMutex lock;
    QString failure;
    std::atomic_int running{int(tasks.size())};
    std::vector<std::thread> threads;
    threads.reserve(tasks.size());
    for (const auto &task : tasks)
        threads.emplace_back([&, task] {
            try {
                task();
            } catch (const TError &e) {
                QMutexLocker locked(&lock);
                // The first message wins; later failures are dropped.
                if (failure.isEmpty())
                    failure = e.message();
            }
            // Decremented after the catch, so a task that failed still counts as ended and the
            // polling loop can finish.
            --running;
        });
    while (running.load() > 0) {
        // done() is capped at total, so a larger count is never reported.
        if (progress)
            progress(std::min(done(), total), total);
        std::this_thread::sleep_for(std::chrono::milliseconds(kProgressPollMs));
    }
    for (std::thread &thread : threads)
        thread.join();
    // One final report after all threads have joined, so the last count is always delivered.
    if (progress)
        progress(std::min(done(), total), total);
    if (!failure.isEmpty())
        throw TError(failure);
}

int countPictures(const QString &folder)
{
    int count = 0;
    // Searching subfolders lets Ghostscript's range folders count while their pages are not yet
    // moved out.
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

// Ghostscript's output template takes "%" as the start of a number.
QString outputTemplate(const QString &folder, const QString &pdfFile)
{
    QString title = ExtractFileTitle(pdfFile);
    // For example, the title 'a%b' becomes 'a%%b%d.jpg', so only the final %d takes the page
    // number.
    title.replace(QLatin1Char('%'), QLatin1String("%%"));
    return QDir(folder).filePath(title + QStringLiteral("%d.jpg"));
}

// The installation folder's programs and libraries, for Ghostscript alone.
TEnvironment ghostscriptEnvironment(const QString &gsExe)
{
    // With the program in a folder named bin, lib is looked for beside that folder; otherwise lib
    // is looked for inside the program's own folder.
    QDir bin = QFileInfo(gsExe).absoluteDir();
    QDir root = bin;
    if (root.dirName() == QLatin1String("bin"))
        root.cdUp();
    const QString path = qEnvironmentVariable("PATH");
    const QString lib = QDir::toNativeSeparators(root.filePath(QStringLiteral("lib")));
    const QString ownPath = lib + QDir::listSeparator() + QDir::toNativeSeparators(bin.path());
    // The program's own folders come before the inherited PATH. An empty PATH gets no trailing
    // separator.
    return {{QStringLiteral("PATH"),
             path.isEmpty() ? ownPath : ownPath + QDir::listSeparator() + path}};
}

// A file only this user can read, holding the password switch; removed on
// destruction. Ghostscript reads it as an argument file ("@file").
class TPasswordFile
{
public:
    explicit TPasswordFile(const QString &password)
    {
        // Without a password no file is made and path() stays empty, which GhostscriptArguments
        // takes to mean no argument file.
        if (password.isEmpty())
            return;
        // QTemporaryFile replaces XXXXXX with a unique part.
        fFile.setFileTemplate(GetPrivateTempFolder() + QStringLiteral("gs-XXXXXX.txt"));
        if (!fFile.open() || fFile.write(GhostscriptPasswordArgument(password) + '\n') < 0 ||
            !fFile.flush())
            throw TError(fFile.errorString());
        fPath = fFile.fileName();
        // The file is closed so Ghostscript can read it, while the fFile member still deletes it
        // when this object is destroyed.
        fFile.close();
    }
    const QString &path() const { return fPath; }

private:
    QTemporaryFile fFile;
    QString fPath;
};

std::unique_ptr<Poppler::Document> openDocument(const QString &pdfFile, const QString &password)
{
    std::unique_ptr<Poppler::Document> doc = PDF_OpenDocument(pdfFile, password);
    if (!doc)
        return nullptr;
    // These settings apply to every page later rendered from this document.
    doc->setRenderBackend(Poppler::Document::SplashBackend);
    doc->setRenderHint(Poppler::Document::Antialiasing);
    doc->setRenderHint(Poppler::Document::TextAntialiasing);
    doc->setRenderHint(Poppler::Document::ThinLineSolid);
    return doc;
}

bool abortRender(const QVariant &closure)
{
    // Poppler calls this to ask whether to abort. The closure carries the cancel flag's address as
    // an integer, and a null flag leaves only StopRequested.
    const auto *cancel = reinterpret_cast<const std::atomic_bool *>(closure.value<quintptr>());
    return StopRequested() || (cancel && cancel->load());
}

QString cacheKey(const QFileInfo &info)
{
    // The path, size and modification time are joined by newlines, so a change in any one of them
    // gives another key.
    const QByteArray identity = info.absoluteFilePath().toUtf8() + '\n' +
                                QByteArray::number(info.size()) + '\n' +
                                QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    // The first 12 hex digits of the SHA-1 hash, 48 bits, keep folder names short.
    return QString::fromLatin1(
        QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(12));
}

} // namespace

QString PdfPageImageName(const QString &pdfFile, int page)
{
    return ExtractFileTitle(pdfFile) + QString::number(page) + QStringLiteral(".jpg");
}

QSize PdfPagePixels(const QSizeF &points, int dpi)
{
    // There are 72 points per inch, and adding 0.5 rounds. For example, an A4 width of 595.276 pt
    // at 96 dpi gives 793.7, so 794 px.
    return QSize(int(points.width() * dpi / 72.0 + 0.5), int(points.height() * dpi / 72.0 + 0.5));
}

QByteArray GhostscriptPasswordArgument(const QString &password)
{
    QByteArray value = password.toUtf8();
    // For example, a"b becomes -sPDFPassword="a\"b". The surrounding quotes keep blanks inside the
    // value.
    value.replace('"', "\\\"");
    return "-sPDFPassword=\"" + value + '"';
}

QStringList GhostscriptArguments(int dpi, const QString &outputTemplate, const QString &pdfFile,
                                 const QString &passwordFile, int firstPage, int lastPage)
{
    QStringList arguments{QStringLiteral("-dSAFER"),
                          QStringLiteral("-dBATCH"),
                          QStringLiteral("-dNOPAUSE"),
                          QStringLiteral("-dUseCropBox"),
                          QStringLiteral("-dTextAlphaBits=4"),
                          QStringLiteral("-dGraphicsAlphaBits=4"),
                          QStringLiteral("-dDOINTERPOLATE"),
                          QStringLiteral("-sDEVICE=jpeg"),
                          QStringLiteral("-dJPEGQ=%1").arg(kJpegQuality)};
    // The password reaches Ghostscript through a file, so it never appears on the process's
    // command line.
    if (!passwordFile.isEmpty())
        arguments << QLatin1Char('@') + passwordFile;
    arguments << QStringLiteral("-r%1").arg(dpi);
    // A firstPage of 0 renders every page, and lastPage is then not passed.
    if (firstPage > 0)
        arguments << QStringLiteral("-dFirstPage=%1").arg(firstPage)
                  << QStringLiteral("-dLastPage=%1").arg(lastPage);
    arguments << QStringLiteral("-o") << outputTemplate << QStringLiteral("--") << pdfFile;
    return arguments;
}

void RenderWithGhostscript(const TRenderJob &job, const QString &gsExe, int processes,
                           const std::atomic_bool *cancel, const TRenderProgress &progress)
{
    // Lives until every range has run. Its file is removed on return and on throw.
    const TPasswordFile passwordFile(job.password);
    const TEnvironment environment = ghostscriptEnvironment(gsExe);
    // A page count of 0 or less gives one run over the whole document.
    const int count = job.pageCount > 0 ? workerCount(processes, job.pageCount) : 1;
    const QDir output(job.outputFolder);

    QMutex lock;
    QString failure;
    std::vector<std::function<void()>> tasks;
    for (int range = 0; range < count; ++range) {
        // Near-equal ranges: the first (pageCount % count) ranges get one page more.
        const int base = job.pageCount / count;
        const int extra = job.pageCount % count;
        // For example, 10 pages in 3 ranges gives base 3 and extra 1, so the ranges are 1–4, 5–7
        // and 8–10.
        const int first = range * base + std::min(range, extra) + 1;
        const int last = first + base - 1 + (range < extra ? 1 : 0);
        // job, output, lock, failure, environment and passwordFile are captured by reference.
        // RunTasks joins every thread before they go out of scope.
        tasks.emplace_back([&, range, first, last] {
            // Ghostscript numbers its files from 1 in every run: a range
            // renders into a folder of its own and takes its page numbers
            // when moved out.
            const QString folder =
                count == 1 ? output.path() : output.filePath(QStringLiteral("range%1").arg(range));
            QDir().mkpath(folder);
            int exitCode = 0;
            const QString log = RunAndCapture(
                gsExe,
                GhostscriptArguments(job.dpi, outputTemplate(folder, job.pdfFile), job.pdfFile,
                                     passwordFile.path(), count == 1 ? 0 : first, last),
                folder, exitCode, cancel, environment);
            // A non-zero exit caused by cancelling is not a failure. The first other log is kept
            // for the error message.
            if (exitCode != 0 && !(cancel && cancel->load())) {
                QMutexLocker locked(&lock);
                if (failure.isEmpty())
                    failure = log.trimmed();
            }
            // A single run writes straight into the output folder with Ghostscript's own numbers,
            // which are already the page numbers.
            if (count == 1)
                return;
            // For example, the range 5–7 wrote title1 to title3, which are renamed to title5 to
            // title7.
            for (int page = first; page <= last; ++page)
                QFile::rename(
                    QDir(folder).filePath(PdfPageImageName(job.pdfFile, page - first + 1)),
                    output.filePath(PdfPageImageName(job.pdfFile, page)));
            QDir(folder).removeRecursively();
        });
    }
    RunTasks(
        tasks, [&] { return countPictures(job.outputFolder); }, job.pageCount, progress);
    // A cancelled run returns without an error, whatever it wrote.
    if ((cancel && cancel->load()) || StopRequested())
        return;
    // Only a run that wrote no picture at all is an error. The message carries Ghostscript's log,
    // or the program path when there is none.
    if (CountFilesWithExt(job.outputFolder, QStringLiteral(".jpg")) == 0)
        throw TError(FormatMessageOr(
            kGhostscriptFailedEntry,
            {QDir::toNativeSeparators(job.pdfFile), failure.isEmpty() ? gsExe : failure},
            QStringLiteral("Ghostscript could not render the file %s:||%s")));
}

void RenderWithPoppler(const TRenderJob &job, int threads, const std::atomic_bool *cancel,
                       const TRenderProgress &progress)
{
    // next hands page indexes out across threads, so each page is drawn once. done counts saved
    // pages for progress.
    std::atomic_int next{0};
    std::atomic_int done{0};
    const QDir output(job.outputFolder);
    // The cancel pointer passes through Poppler's closure as an integer, and abortRender reads it
    // back.
    const QVariant closure = QVariant::fromValue(reinterpret_cast<quintptr>(cancel));
    auto stopped = [&] { return StopRequested() || (cancel && cancel->load()); };
    std::vector<std::function<void()>> tasks;
    for (int t = 0; t < workerCount(threads, job.pageCount); ++t)
        tasks.emplace_back([&] {
            // Poppler documents are not shared between threads.
            const std::unique_ptr<Poppler::Document> doc = openDocument(job.pdfFile, job.password);
            if (!doc)
                throw TError(FormatMessageOr(
                    kNotPdfEntry, {QDir::toNativeSeparators(job.pdfFile)},
                    QStringLiteral("The file %s is not a PDF document, or it is damaged.")));
            // next++ is atomic, so each index goes to exactly one thread. A thread stops once the
            // indexes pass the page count or a stop is requested.
            for (int index = next++; index < job.pageCount && !stopped(); index = next++) {
                const std::unique_ptr<Poppler::Page> page = doc->page(index);
                // A page Poppler cannot give is skipped, and ListPdfPages later leaves it out.
                if (!page)
                    continue;
                // The pixel size is computed the way Ghostscript rounds, so both renderers give
                // pictures of the same size.
                const QSize pixels = PdfPagePixels(page->pageSizeF(), job.dpi);
                const QImage image = page->renderToImage(job.dpi, job.dpi, 0, 0, pixels.width(),
                                                         pixels.height(), Poppler::Page::Rotate0,
                                                         nullptr, nullptr, abortRender, closure);
                // After a stop the picture is neither saved nor counted, and no error is raised.
                if (stopped())
                    return;
                const QString path = output.filePath(PdfPageImageName(job.pdfFile, index + 1));
                // Converting to RGB32 first drops any alpha channel, which JPEG cannot hold.
                if (image.isNull() ||
                    !image.convertToFormat(QImage::Format_RGB32).save(path, "JPG", kJpegQuality))
                    throw TError(FormatMessageOr(
                        kCannotWriteEntry,
                        {QDir::toNativeSeparators(job.pdfFile),
                         QDir::toNativeSeparators(job.outputFolder)},
                        QStringLiteral("The page pictures of %s cannot be written to %s.")));
                ++done;
            }
        });
    RunTasks(
        tasks, [&] { return done.load(); }, job.pageCount, progress);
}

QString PdfCacheRoot()
{
    return GetUserDataFolder() + QStringLiteral("Pdf2Image") + QDir::separator();
}

QString GetPdfCacheFolder(const QString &cacheRoot, const QString &pdfFile, int dpi)
{
    const QFileInfo info(pdfFile);
    // For example, report.pdf at 96 dpi gives the folder 'report96-' followed by the 12-digit key,
    // with a trailing separator.
    return IncludeBackslash(QDir::toNativeSeparators(QDir(cacheRoot).filePath(
        ExtractFileTitle(pdfFile) + QString::number(dpi) + QLatin1Char('-') + cacheKey(info))));
}

bool IsPdfCacheComplete(const QString &folder, const QString &pdfFile, int pageCount)
{
    if (pageCount <= 0)
        return false;
    for (int page = 1; page <= pageCount; ++page) {
        QFile file(QDir(folder).filePath(PdfPageImageName(pdfFile, page)));
        // One missing or unreadable page makes the whole cache incomplete, so Run renders every
        // page again.
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // A JPEG cut short still decodes, its missing part grey: the end
        // marker tells a complete file.
        const QByteArray bytes = file.readAll();
        if (!bytes.endsWith("\xff\xd9") || QImage::fromData(bytes, "JPG").isNull())
            return false;
    }
    return true;
}

QList<TPdfPage> ListPdfPages(const QString &folder, const QString &pdfFile, int pageCount)
{
    QList<TPdfPage> pages;
    for (int page = 1; page <= pageCount; ++page) {
        const QString path =
            QDir::toNativeSeparators(QDir(folder).filePath(PdfPageImageName(pdfFile, page)));
        // pageIndex counts from 0, while file names count from 1.
        if (QFileInfo(path).isFile())
            pages.append({path, page - 1});
    }
    return pages;
}

bool TPdfRasterizer::Stopped() const
{
    return StopRequested() || (cancel && cancel->load());
}

bool TPdfRasterizer::AskPassword(const QString &pdfFile, QString &password)
{
    // A file that opens without a password never asks, and password stays empty.
    if (PDF_CheckPassword(pdfFile))
        return true;
    // Without askPassword the result is false at once. After each wrong password the user is asked
    // again, with the last attempt still in password.
    while (askPassword && askPassword(password)) {
        if (PDF_CheckPassword(pdfFile, password))
            return true;
    }
    return false;
}

QList<TPdfPage> TPdfRasterizer::Run(const TPdfRequest &request)
{
    // The results of a previous Run are reset first, so the getters describe only this one.
    fCancelled = false;
    fRendered = false;
    fGhostscriptMissing = false;
    fPageCount = 0;
    const QFileInfo info(request.pdfFile);
    if (request.pdfFile.isEmpty() || !info.isFile())
        throw TError(FormatMessageOr(kMissingFileEntry, {request.pdfFile},
                                     QStringLiteral("The file %s does not exist.")));
    const QString pdfFile = info.absoluteFilePath();
    // Only checks that Poppler can read the file. A locked document still loads here, and the
    // temporary document is dropped at once.
    if (!Poppler::Document::load(pdfFile))
        throw TError(FormatMessageOr(
            kNotPdfEntry, {QDir::toNativeSeparators(pdfFile)},
            QStringLiteral("The file %s is not a PDF document, or it is damaged.")));

    QString password;
    // A user who gives up counts as cancelling, not as an error.
    if (!AskPassword(pdfFile, password)) {
        fCancelled = true;
        return {};
    }
    fPageCount = PDF_GetPageCount(pdfFile, password);
    // A page count of -1 (cannot open) or 0 returns empty, without setting cancelled.
    if (fPageCount <= 0)
        return {};

    const QString folder = GetPdfCacheFolder(cacheRoot, pdfFile, request.dpi);
    // Deleting the folder makes the completeness check fail, so a fresh render follows.
    if (request.clearCache)
        DeleteFolder(folder);
    if (IsPdfCacheComplete(folder, pdfFile, fPageCount))
        return ListPdfPages(folder, pdfFile, fPageCount);

    // A render goes into a folder of its own; only a finished one takes
    // the cache folder's place, so a cancelled or broken run is never reused.
    if (!QDir().mkpath(cacheRoot))
        throw TError(
            FormatMessageOr(kCannotWriteEntry, {QDir::toNativeSeparators(pdfFile), cacheRoot},
                            QStringLiteral("The page pictures of %s cannot be written to %s.")));
    // The staging folder lies inside cacheRoot, so the final rename stays in one folder tree.
    // QTemporaryDir removes it, with anything rendered so far, when Run leaves early or throws.
    QTemporaryDir staging(QDir(cacheRoot).filePath(QStringLiteral(".render-XXXXXX")));
    if (!staging.isValid())
        throw TError(
            FormatMessageOr(kCannotWriteEntry, {QDir::toNativeSeparators(pdfFile), cacheRoot},
                            QStringLiteral("The page pictures of %s cannot be written to %s.")));
    const TRenderJob job{pdfFile, password, request.dpi, fPageCount, staging.path()};

    fUsed = request.renderer;
    // An empty path means Ghostscript is not in gsFolder, and the built-in renderer is used
    // instead.
    const QString gsExe = fUsed == pr_Ghostscript ? GetGsConsoleExe(gsFolder) : QString();
    if (fUsed == pr_Ghostscript && gsExe.isEmpty()) {
        fGhostscriptMissing = true;
        fUsed = pr_Builtin;
    }
    // Set before rendering, so it stays true when the render throws or is cancelled.
    fRendered = true;
    if (fUsed == pr_Ghostscript)
        RenderWithGhostscript(job, gsExe, workers, cancel, progress);
    else
        RenderWithPoppler(job, workers, cancel, progress);
    // On cancel, QTemporaryDir removes the staging folder and the existing cache folder is left as
    // it was.
    if (Stopped()) {
        fCancelled = true;
        return {};
    }
    // Whatever is in the cache folder is removed first, so the staging folder can take its name.
    DeleteFolder(folder);
    // folder ends with a separator, which is stripped for the rename.
    if (!QDir().rename(staging.path(), ExcludeBackslash(folder)))
        throw TError(
            FormatMessageOr(kCannotWriteEntry, {QDir::toNativeSeparators(pdfFile), folder},
                            QStringLiteral("The page pictures of %s cannot be written to %s.")));
    // The renamed folder is now the cache, so automatic removal is turned off to keep
    // QTemporaryDir from deleting it.
    staging.setAutoRemove(false);
    return ListPdfPages(folder, pdfFile, fPageCount);
}
