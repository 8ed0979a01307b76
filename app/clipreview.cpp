/*
 * Implements the "preview" command, which builds a project's app files and serves them locally
 * until stopped. RunPreviewCommand parses a TPreviewRequest, installs the stop-signal pipe, then
 * inside RunReportingErrors loads the project into the shared image info pool. It then builds the
 * cover configuration, starts TPreview, prints the address and may open a browser. When that
 * succeeds and no stop arrived, the Qt event loop runs until a signal makes the pipe's notifier
 * quit it, and then the preview is stopped. gSignalPipe, the stop flag set by RequestStop and the
 * image pool are the state the steps share.
 */
#include "app/clicommands.h"

#include "model/customcontent.h"
#include "model/imageinfopool.h"
#include "persist/language.h"
#include "persist/projectfile.h"
#include "persist/user.h"
#include "publish/coverconfigbuilder.h"
#include "publish/preview.h"
#include "toolchain/apperror.h"
#include "toolchain/process.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {

// port 0 asks for any free port, as the help text says; openBrowser is cleared by --no-browser.
struct TPreviewRequest
{
    QString project;
    quint16 port = 0;
    bool openBrowser = true;
};

// Parses the options itself instead of using ReadCommandLine. It returns false with error set,
// true with helpOnly set for help, or true with request filled.
bool ParsePreviewRequest(const QStringList &arguments, TPreviewRequest &request, QString &error,
                         bool &helpOnly)
{
    QCommandLineParser parser;
    // Accepts "-port 8080" as well as "--port 8080".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({
        {QStringLiteral("project"), QStringLiteral("The magazine project file."),
         QStringLiteral("FILE")},
        {QStringLiteral("port"), QStringLiteral("The port to serve on."), QStringLiteral("N")},
        {QStringLiteral("no-browser"), QStringLiteral("Do not open the browser.")},
        {QStringLiteral("help"), QStringLiteral("Show this help.")},
    });
    // QCommandLineParser takes the first element as the program name, so "preview" is put in front
    // of the real arguments.
    if (!parser.parse(QStringList{QStringLiteral("preview")} + arguments)) {
        error = parser.errorText();
        return false;
    }
    helpOnly = parser.isSet(QStringLiteral("help"));
    if (helpOnly)
        return true;
    // Stray words are refused, and the error names the first of them.
    if (!parser.positionalArguments().isEmpty()) {
        error =
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return false;
    }
    // An empty value counts as missing, so "--project=" is refused too.
    if (parser.value(QStringLiteral("project")).isEmpty()) {
        error = QStringLiteral("--project is required");
        return false;
    }
    request.project = QDir::toNativeSeparators(
        QFileInfo(parser.value(QStringLiteral("project"))).absoluteFilePath());
    if (parser.isSet(QStringLiteral("port"))) {
        bool ok = false;
        // toUInt refuses negatives and text. "70000" is refused by the upper bound, and "0" is
        // kept and means any free port.
        const uint port = parser.value(QStringLiteral("port")).toUInt(&ok);
        if (!ok || port > 65535) {
            error = QStringLiteral("--port takes a number from 0 to 65535");
            return false;
        }
        request.port = quint16(port);
    }
    request.openBrowser = !parser.isSet(QStringLiteral("no-browser"));
    return true;
}

// Ctrl+C and a polite kill stop the staging at its next step, or end the
// serving, and the staging folder is removed on the way out. The handler
// only marks the stop and writes to a pipe, which a signal handler may do.
int gSignalPipe[2] = {-1, -1};

// Runs in signal context: it sets the stop flag and writes one byte to wake the notifier. The
// write's result is not needed, since the byte only serves as a wake-up.
extern "C" void OnStopSignal(int)
{
    RequestStop();
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

// If pipe() fails, no handlers are installed and SIGINT and SIGTERM keep their default effect.
// Otherwise the read end is watched by a notifier owned by parent, and any byte quits the event
// loop.
void QuitOnStopSignals(QObject *parent)
{
    if (::pipe(gSignalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

} // namespace

QString PreviewCommandHelp()
{
    return QStringLiteral(
        R"(vellumet-cli preview --project FILE.xml [--port N] [--no-browser]
  Shows the magazine's app in the desktop's browser: builds the project up to
  the app's files (no key needed, nothing signed), serves them on 127.0.0.1,
  prints the reader's address and opens it in the browser. Ctrl+C stops it
  and removes the files.
  --project FILE.xml     the project file
  --port N               the port to serve on (default: any free one)
  --no-browser           only print the address
)");
}

int RunPreviewCommand(const QStringList &arguments)
{
    TPreviewRequest request;
    QString error;
    bool helpOnly = false;
    const bool parsed = ParsePreviewRequest(arguments, request, error, helpOnly);
    const int finished =
        FinishCommandLine(QStringLiteral("preview"), parsed, error, helpOnly, PreviewCommandHelp());
    if (finished >= 0)
        return finished;
    LoadProgramMessageTable();
    // Installed before loading and staging, so a signal during them already sets the stop flag.
    QuitOnStopSignals(QCoreApplication::instance());
    // Declared outside the work so it still exists while serving and can be stopped after the
    // event loop ends.
    TPreview preview;
    const int exitCode = RunReportingErrors([&] {
        TUser &user = UserSettings();
        TCustomContent custom;
        TImageInfoPool *pages = GetImageInfoPool();
        // Emptied first, so pages from any earlier use of the shared pool do not mix with this
        // project's pages.
        pages->Clear();
        LoadProjectFile(request.project, user, custom, *pages);
        if (pages->list().isEmpty())
            throw TError(QStringLiteral("%1: the magazine has no pages that can be found.")
                             .arg(request.project));
        TCoverConfig cover = MakeCoverConfig(user, custom);
        // Returns the address actually served; with port 0 it holds the chosen port.
        const QUrl address = preview.Start(*pages, cover, request.port);
        QTextStream(stdout) << address.toString() << Qt::endl;
        // A browser that cannot be opened only brings a note on standard error and leaves the exit
        // code at success.
        if (request.openBrowser &&
            RunDetached(QStringLiteral("xdg-open"), {address.toString()}) != 0)
            QTextStream(stderr) << "vellumet-cli preview: no browser could be opened; "
                                   "open the address above yourself."
                                << Qt::endl;
    });
    // Serving only starts when setup succeeded and no stop signal came during it. exec returns
    // once the notifier quits the loop.
    if (exitCode == ce_Success && !StopRequested()) {
        QCoreApplication::exec();
        preview.Stop();
    }
    // Freed on every path, after serving has ended.
    FreeImageInfoPool();
    return exitCode;
}
