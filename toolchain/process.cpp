/*
 * Starts external programs with QProcess and waits for them. On a worker thread it blocks; on the
 * application thread it runs a local event loop. Either way it checks for cancellation every 100
 * ms. gStopRequested is one process-wide flag that every wait reads besides its own cancel flag;
 * RequestStop sets it and ClearStopRequest resets it. RunAndWait forwards the child's channels.
 * RunAndCapture merges them, may add environment variables, and decodes the bytes with
 * DecodeProcessOutput. RunDetached leaves the child running with null standard streams.
 */
#include "toolchain/process.h"

#include "toolchain/apperror.h"
#include "toolchain/folders.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

namespace {

const int kCancelPollMs = 100;

// Set only by RequestStop and cleared only by ClearStopRequest; it stays set for all later waits
// until cleared.
std::atomic_bool gStopRequested{false};
static_assert(std::atomic_bool::is_always_lock_free, "the stop request is set by signal handlers");

bool Cancelled(const std::atomic_bool *cancel)
{
    return gStopRequested.load() || (cancel && cancel->load());
}

// Without an application object this is false, so the blocking path is taken.
bool onApplicationThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

// Waits until the process has ended. Returns false when it was cancelled.
bool waitForEnd(QProcess &process, const std::atomic_bool *cancel)
{
    if (!onApplicationThread()) {
        // waitForFinished also returns false when the process is not running, so without the state
        // check a program that has already ended would keep this loop spinning.
        while (!process.waitForFinished(kCancelPollMs)) {
            if (process.state() == QProcess::NotRunning)
                return true;
            if (Cancelled(cancel)) {
                process.kill();
                // Waiting without a time limit after the kill lets the process be fully ended
                // before its output is read and the QProcess is destroyed.
                process.waitForFinished(-1);
                return false;
            }
        }
        return true;
    }

    // The event loop sleeps until the process ends or an event arrives: no polling.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Other errors, such as a read or write error, leave the loop running until finished arrives.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::Crashed || e == QProcess::FailedToStart)
            loop.quit();
    });
    QTimer cancelTimer;
    bool cancelled = false;
    // The kill makes the process finish or report Crashed, and either signal quits the loop.
    QObject::connect(&cancelTimer, &QTimer::timeout, &loop, [&] {
        if (Cancelled(cancel)) {
            cancelled = true;
            process.kill();
        }
    });
    cancelTimer.start(kCancelPollMs);
    // The state is checked first because a process that already ended emitted finished before the
    // connections existed, and exec would then never return; an earlier cancel kills without
    // entering the loop.
    if (process.state() != QProcess::NotRunning && !Cancelled(cancel))
        loop.exec();
    else if (process.state() != QProcess::NotRunning) {
        cancelled = true;
        process.kill();
        process.waitForFinished(-1);
    }
    // A crash still counts as not cancelled; callers judge it through exitStatus.
    return !cancelled;
}

void startProcess(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
    // A tool that asks a question on standard input reads end-of-file and
    // fails instead of waiting for an answer nobody can give.
    process.setStandardInputFile(QProcess::nullDevice());
    // A failed start shows up only in the callers' waitForStarted.
    process.start();
}

} // namespace

int RunAndWait(const QString &program, const QStringList &arguments, const std::atomic_bool *cancel)
{
    QProcess process;
    // The child writes to this program's console, so nothing is captured.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    startProcess(process, program, arguments);
    if (!process.waitForStarted(-1))
        return -1;
    if (!waitForEnd(process, cancel))
        return -1;
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

int RunDetached(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The child is not tied to this QProcess, which may be destroyed at once.
    return process.startDetached() ? 0 : -1;
}

void RequestStop()
{
    gStopRequested.store(true);
}

bool StopRequested()
{
    return gStopRequested.load();
}

void ClearStopRequest()
{
    gStopRequested.store(false);
}

QString DecodeProcessOutput(const QByteArray &bytes)
{
    // Empty input gives a null string.
    if (bytes.isEmpty())
        return QString();
    // encodingForData only answers when the bytes start with a byte-order
    // mark; the decoder then drops the mark.
    const std::optional<QStringConverter::Encoding> encoding =
        QStringConverter::encodingForData(bytes);
    // Stateless: a sequence cut off at the end becomes a replacement
    // character instead of vanishing while waiting for more bytes.
    QStringDecoder decoder(encoding.value_or(QStringConverter::System),
                           QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QString RunAndCapture(const QString &program, const QStringList &arguments,
                      const QString &workingFolder, int &exitCode, const std::atomic_bool *cancel,
                      const TEnvironment &environment)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(workingFolder.isEmpty() ? GetProgramFolder() : workingFolder);
    if (!environment.isEmpty()) {
        // The added variables go on top of the full system environment, replacing any of the same
        // name; without any, the child inherits the environment unchanged.
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : environment)
            variables.insert(name, value);
        process.setProcessEnvironment(variables);
    }
    startProcess(process, program, arguments);
    if (!process.waitForStarted(-1))
        throw TError(QStringLiteral("%1: %2").arg(program, process.errorString()));

    const bool finished = waitForEnd(process, cancel);
    // Read only after the wait, so everything the merged channels buffered is taken at once; a
    // cancelled program's partial output is still returned, with exitCode -1.
    const QByteArray output = process.readAll();
    if (!finished)
        exitCode = -1;
    else
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return DecodeProcessOutput(output);
}
