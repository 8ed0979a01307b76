#pragma once

#include <QStringList>

// The commands of the headless front end. Each takes the arguments after the
// command name, prints its result on standard output and its errors on
// standard error, and returns the process exit code.

// Builds a project file into a signed Android package.
int RunBuildCommand(const QStringList &arguments);
// Creates a key store with one signing key.
int RunNewKeyCommand(const QStringList &arguments);

// Help texts of the commands, shown by --help.
QString BuildCommandHelp();
QString NewKeyCommandHelp();

// Exit codes.
enum TCliExitCode
{
    ce_Success = 0,
    ce_Failed = 1, // the operation ran and failed
    ce_Usage = 2   // the command line was wrong
};
