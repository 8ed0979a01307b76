/*
 * Runs the "import" command, which adds pages to a project file or makes a new one. Each input (a
 * picture, a folder of pictures or a PDF) becomes page records; a PDF is rendered page by page
 * through TPdfRasterizer, with an optional password. All inputs are read before the shared page
 * pool changes and the file is written, so a failing input leaves the project file untouched. The
 * pool is cleared before the project loads and freed after the work.
 */
#include "app/clicommands.h"
#include "app/clisecret.h"
#include "app/lifecycle.h"

#include "acquire/imagesource.h"
#include "acquire/pdfrender.h"
#include "model/customcontent.h"
#include "model/imageinfo.h"
#include "model/imageinfopool.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "persist/projectfile.h"
#include "persist/user.h"
#include "publish/pagecheck.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/ghostscript.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Defaults: 96 dpi, PDF storage and the default renderer. The password source holds only a file
// and an environment variable, since the command has no option for the password itself.
struct TImportRequest
{
    QString project;
    QStringList inputs;
    int dpi = 96;
    int resourceType = irt_Pdf;
    TPdfRenderer renderer = kDefaultPdfRenderer;
    TSecretSource password;
};

bool ParseImportRequest(const QStringList &arguments, TImportRequest &request, QString &error,
                        bool &helpOnly)
{
    QCommandLineParser parser;
    // Parsed here rather than through ReadCommandLine, because the inputs are positional
    // arguments, which ReadCommandLine refuses.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("project"), QStringLiteral("The magazine project file."),
         QStringLiteral("FILE")},
        {QStringLiteral("dpi"), QStringLiteral("Resolution of PDF pages."), QStringLiteral("N")},
        {QStringLiteral("storage"), QStringLiteral("images or pdf."), QStringLiteral("KIND")},
        {QStringLiteral("renderer"), QStringLiteral("ghostscript or builtin."),
         QStringLiteral("NAME")},
        {QStringLiteral("password-file"),
         QStringLiteral("A file whose first line is the PDF password."), QStringLiteral("FILE")},
    });
    if (!parser.parse(QStringList{QStringLiteral("import")} + arguments)) {
        error = parser.errorText();
        return false;
    }
    helpOnly = parser.isSet(QStringLiteral("help"));
    if (helpOnly)
        return true;
    request.project = parser.value(QStringLiteral("project"));
    request.inputs = parser.positionalArguments();
    if (request.project.isEmpty()) {
        error = QStringLiteral("--project is required");
        return false;
    }
    if (request.inputs.isEmpty()) {
        error = QStringLiteral("give at least one picture, folder or PDF file to import");
        return false;
    }
    // Checked only when given: "--dpi 72" is accepted, while "--dpi 5" and "--dpi 96.5" are
    // refused, the latter because toInt fails on it.
    if (parser.isSet(QStringLiteral("dpi"))) {
        bool ok = false;
        request.dpi = parser.value(QStringLiteral("dpi")).toInt(&ok);
        if (!ok || request.dpi < 10 || request.dpi > 1000) {
            error = QStringLiteral("--dpi takes a whole number from 10 to 1000");
            return false;
        }
    }
    // "images" selects irt_Image; an empty value or "pdf" keeps irt_Pdf; anything else is a usage
    // error.
    const QString storage = parser.value(QStringLiteral("storage"));
    if (storage == QLatin1String("images"))
        request.resourceType = irt_Image;
    else if (!storage.isEmpty() && storage != QLatin1String("pdf")) {
        error = QStringLiteral("--storage takes \"images\" or \"pdf\"");
        return false;
    }
    const QString renderer = parser.value(QStringLiteral("renderer"));
    if (renderer == QLatin1String("ghostscript"))
        request.renderer = pr_Ghostscript;
    else if (renderer == QLatin1String("builtin"))
        request.renderer = pr_Builtin;
    else if (!renderer.isEmpty()) {
        error = QStringLiteral("--renderer takes \"ghostscript\" or \"builtin\"");
        return false;
    }
    // Made absolute only after the checks; it is also the path printed on success.
    request.project = QFileInfo(request.project).absoluteFilePath();
    request.password.file = parser.value(QStringLiteral("password-file"));
    request.password.environment = "VELLUMET_PDF_PASSWORD";
    return true;
}

// The PDF's pages as records, rendered (or taken from the cache) with
// progress on standard error. The password is tried once: nobody is there
// to type another.
TImageInfoList ImportPdf(const QString &pdfFile, const TImportRequest &request, QTextStream &err)
{
    // A named password file that cannot be read is an error. With no source at all, hasPassword is
    // false and the import goes on, failing only if the PDF asks for a password.
    QString password;
    QString passwordError;
    const bool hasPassword =
        ReadSecret(request.password, QStringLiteral("PDF password"), password, passwordError);
    if (!request.password.file.isEmpty() && !hasPassword)
        throw TError(passwordError);
    bool tried = false;
    TPdfRasterizer rasterizer;
    rasterizer.gsFolder = FindGhostscriptFolder();
    // Answers at most once: the first request gets the password, and any later request (after a
    // refused password) or a request with no password gets false.
    rasterizer.askPassword = [&](QString &answer) {
        if (tried || !hasPassword)
            return false;
        tried = true;
        answer = password;
        return true;
    };
    int shown = -1;
    // Prints only when the count of finished pages changes, for example "book.pdf: 3 of 10 pages
    // rendered".
    rasterizer.progress = [&](int done, int total) {
        if (done == shown)
            return;
        shown = done;
        err << QStringLiteral("%1: %2 of %3 pages rendered")
                   .arg(QFileInfo(pdfFile).fileName())
                   .arg(done)
                   .arg(total)
            << Qt::endl;
    };
    const QList<TPdfPage> pages = rasterizer.Run({pdfFile, request.dpi, false, request.renderer});
    // The reason for a cancelled run is chosen in order: no password was available, the one
    // password tried was refused, or else the run was cancelled some other way.
    if (rasterizer.cancelled()) {
        if (!hasPassword)
            throw TError(QStringLiteral("%1 needs a password: give it with --password-file or "
                                        "the variable VELLUMET_PDF_PASSWORD.")
                             .arg(QDir::toNativeSeparators(pdfFile)));
        if (tried)
            throw TError(QStringLiteral("The password does not open %1.")
                             .arg(QDir::toNativeSeparators(pdfFile)));
        throw TError(QStringLiteral("The import of %1 was cancelled.")
                         .arg(QDir::toNativeSeparators(pdfFile)));
    }
    if (rasterizer.ghostscriptMissing())
        err << "Ghostscript was not found; the built-in renderer made the pages." << Qt::endl;
    TImageInfoList records;
    // Each record keeps the PDF's path, its page index and the chosen storage kind.
    for (const TPdfPage &page : pages)
        records << NewPageRecord(page.image, request.resourceType, pdfFile, page.pageIndex);
    return records;
}

// The records of one input, in the order the window would add them.
TImageInfoList ImportInput(const QString &input, const TImportRequest &request, QTextStream &err)
{
    // Tried in this order: a folder, a missing path, a ".pdf" by its lower-case extension, a
    // picture, and otherwise an error.
    const QFileInfo info(input);
    TImageInfoList records;
    if (info.isDir()) {
        for (const QString &image : ListFolderImages(info.absoluteFilePath()))
            records << NewPageRecord(image);
    } else if (!info.isFile()) {
        throw TError(FormatMessageOr(93, {input}, QStringLiteral("The file %s does not exist.")));
    } else if (LowerFileExt(input) == QLatin1String(".pdf")) {
        records = ImportPdf(info.absoluteFilePath(), request, err);
    } else if (IsImageFile(input)) {
        records << NewPageRecord(info.absoluteFilePath());
    } else {
        throw TError(QStringLiteral("%1 is not a picture, a folder or a PDF file.").arg(input));
    }
    return records;
}

void Import(const TImportRequest &request, QTextStream &err)
{
    TUser &user = UserSettings();
    TCustomContent custom;
    TImageInfoPool *pool = GetImageInfoPool();
    pool->Clear();
    // An existing project is loaded; a new one starts from the new-magazine defaults.
    if (QFileInfo::exists(request.project)) {
        const TProjectLoadResult loaded = LoadProjectFile(request.project, user, custom, *pool);
        // Saving would drop the pages that were not found.
        if (!loaded.missingPages.isEmpty())
            throw TError(PictureUnusableMessage(loaded.missingPages.first().position,
                                                loaded.missingPages.first().picture));
    } else {
        ApplyNewMagazineDefaults(user);
    }
    // Every input is read before the file is touched: an error leaves it as it was.
    TImageInfoList added;
    // On any exception the records made so far are deleted, since no pool holds them yet, and the
    // error is thrown on.
    try {
        for (const QString &input : request.inputs)
            added += ImportInput(input, request, err);
    } catch (...) {
        qDeleteAll(added);
        throw;
    }
    // The new pages follow the existing ones, in the order the inputs were given.
    for (TImageInfo *page : added)
        pool->put(page);
    // The project's folder is created first, so a project in a new folder can be written.
    if (!QDir().mkpath(QFileInfo(request.project).path()) ||
        !SaveProjectFile(request.project, user, custom, pool->list()))
        throw TError(QStringLiteral("%1 could not be written.").arg(request.project));
    // Adding 12 pages to a 20-page project reports "12 pages added, 32 in all."
    err << QStringLiteral("%1 pages added, %2 in all.").arg(added.size()).arg(pool->list().size())
        << Qt::endl;
}

} // namespace

QString ImportCommandHelp()
{
    return QStringLiteral(
        R"(vellumet-cli import --project FILE.xml [options] INPUT...
  Adds pages to a project file, which is made with a new magazine's settings
  when it does not exist. Each INPUT is a picture, a folder (its pictures in
  natural order) or a PDF file (one page per PDF page), added in the order
  given. The file is written only when every input was read.
  --project FILE.xml     the project file
  --dpi N                resolution of PDF pages, 10 to 1000 (default 96)
  --storage images|pdf   pdf (default): the app shows the PDF's pages;
                         images: the pages are pictures, keeping the links
  --renderer ghostscript|builtin
                         what renders PDF pages (default builtin; without
                         Ghostscript the built-in one is used)
  --password-file F      a file whose first line is the PDF password; else
                         the variable VELLUMET_PDF_PASSWORD
)");
}

// Follows the same order as build: a usage or help exit first, then the message table, then the
// work. The project path goes to standard output only on success, and the page pool is freed
// either way.
int RunImportCommand(const QStringList &arguments)
{
    TImportRequest request;
    QString error;
    bool helpOnly = false;
    const bool parsed = ParseImportRequest(arguments, request, error, helpOnly);
    const int finished =
        FinishCommandLine(QStringLiteral("import"), parsed, error, helpOnly, ImportCommandHelp());
    if (finished >= 0)
        return finished;
    LoadProgramMessageTable();
    const int exitCode = RunReportingErrors([&] {
        QTextStream err(stderr);
        Import(request, err);
        QTextStream(stdout) << request.project << Qt::endl;
    });
    FreeImageInfoPool();
    return exitCode;
}
