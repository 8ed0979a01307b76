#pragma once

#include <QStringList>
#include <functional>

// The commands of the headless front end. Each takes the arguments after the
// command name, prints its result on standard output and its errors on
// standard error, and returns the process exit code.

// Builds a project file into a signed Android package.
int RunBuildCommand(const QStringList &arguments);
// Creates a key store with one signing key.
int RunNewKeyCommand(const QStringList &arguments);
// Serves the project's app files to the desktop's browser until stopped.
int RunPreviewCommand(const QStringList &arguments);

// Help texts of the commands, shown by --help.
QString BuildCommandHelp();
QString NewKeyCommandHelp();
QString PreviewCommandHelp();

// What reading a command line decided: -1 to go on with the command, or the
// exit code after the usage error or the help text was printed.
int FinishCommandLine(const QString &command, bool parsed, const QString &error, bool helpOnly,
                      const QString &help);

// Runs a command's work and returns ce_Success, or prints the error's message
// on standard error and returns ce_Failed.
int RunReportingErrors(const std::function<void()> &work);

// Exit codes.
enum TCliExitCode
{
    ce_Success = 0,
    ce_Failed = 1, // the operation ran and failed
    ce_Usage = 2   // the command line was wrong
};
