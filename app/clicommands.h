#pragma once

#include <QStringList>

class QCommandLineParser;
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

// Packs a project file and its files into a magazine package.
int RunExportPackageCommand(const QStringList &arguments);
// Unpacks a magazine package into a folder of its own.
int RunImportPackageCommand(const QStringList &arguments);
// Lists the connected devices.
int RunDevicesCommand(const QStringList &arguments);
// Installs an app on the connected devices.
int RunInstallCommand(const QStringList &arguments);

// Help texts of the commands, shown by --help.
QString BuildCommandHelp();
QString ExportPackageCommandHelp();
QString ImportPackageCommandHelp();
QString DevicesCommandHelp();
QString InstallCommandHelp();
QString NewKeyCommandHelp();
QString PreviewCommandHelp();

// What reading a command line decided: -1 to go on with the command, or the
// exit code after the usage error or the help text was printed.
int FinishCommandLine(const QString &command, bool parsed, const QString &error, bool helpOnly,
                      const QString &help);

// Reads a command's arguments with the parser, which offers the command's
// options and "help". False with the error set for a wrong command line
// (an option the parser does not know, a stray argument, a required option
// left out); true with helpOnly set when only the help was asked for.
bool ReadCommandLine(QCommandLineParser &parser, const QString &command,
                     const QStringList &arguments, const QStringList &required, QString &error,
                     bool &helpOnly);

// Runs a command's work and returns ce_Success, or prints the error's message
// on standard error and returns ce_Failed.
int RunReportingErrors(const std::function<void()> &work);

// The SDK folder of the desktop program's settings file; empty when it has
// none or cannot be read.
QString DesktopAndroidSdk();

// Exit codes.
enum TCliExitCode
{
    ce_Success = 0,
    ce_Failed = 1, // the operation ran and failed
    ce_Usage = 2   // the command line was wrong
};
