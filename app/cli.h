#pragma once

#include <QStringList>

// The headless front end: runs one command given on the command line and
// returns the process exit code.
int RunCli(const QStringList &arguments);
