#pragma once

#include <QString>

// Opens a web address, document or folder with the desktop's default
// application, or starts a program with the given parameters. A relative
// path is taken from the program's own folder. Returns at once; the result
// says whether the request could be handed over, and callers may ignore it.
bool ShellOpen(const QString &target, const QString &parameters = QString());
