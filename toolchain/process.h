#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <atomic>

// Runs external programs. A program and its arguments are always passed as a
// list and never through a shell, so no argument can break the command line.
//
// On the thread that owns the application object the wait runs a local event
// loop, so windows stay painted and their handlers may run meanwhile; on any
// other thread the caller simply blocks. A cancel flag, when given, is looked
// at while waiting; setting it kills the program.

// Runs the program and waits for it. Returns its exit code, or -1 when it
// cannot be started (or was cancelled or crashed).
int RunAndWait(const QString &program, const QStringList &arguments,
               const std::atomic_bool *cancel = nullptr);

// Starts the program and returns at once: -1 when it cannot be started, 0 otherwise.
int RunDetached(const QString &program, const QStringList &arguments);

// Variables a started program gets on top of this program's environment:
// the way to hand it a secret, which its arguments would show to anyone
// listing the processes.
using TEnvironment = QList<QPair<QString, QString>>;

// Runs the program in the working folder (empty: the program's own folder)
// and returns its standard output and standard error as one stream in
// arrival order. Output starting with a UTF-8 or UTF-16 byte-order mark is
// decoded in that encoding, anything else as local 8-bit text. The exit code
// is delivered but not judged. Throws TError when the program cannot be
// started.
QString RunAndCapture(const QString &program, const QStringList &arguments,
                      const QString &workingFolder, int &exitCode,
                      const std::atomic_bool *cancel = nullptr,
                      const TEnvironment &environment = {});

// A process-wide stop request, made for example by a signal handler (the
// store is safe there). Every wait of this runner looks at it besides its own
// cancel flag, kills the program it waits for and returns as if cancelled.
void RequestStop();
bool StopRequested();
// Forgets an earlier request, for a program that goes on working.
void ClearStopRequest();

// Decodes captured output as RunAndCapture does. Bytes that are invalid in
// the encoding become replacement characters: the rest of the text, such as
// a failure marker, is never lost.
QString DecodeProcessOutput(const QByteArray &bytes);
