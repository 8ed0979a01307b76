#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// What a finished program said and how it ended; exitCode is -1 when it
// crashed or did not finish in time.
struct TRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program to its end (five minutes at most). The variables in
// cleared are taken out of the inherited environment first, so a tester's
// own shell cannot hand the program a password; environment is then added.
TRun RunProgram(const QString &program, const QStringList &arguments,
                const QHash<QString, QString> &environment, const QStringList &cleared);
