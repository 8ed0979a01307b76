/*
 * Runs a program to completion under a changed copy of the current environment and returns its
 * exit code and UTF-8 decoded output in a TRun.
 */
#include "support_run.h"

#include <QProcess>
#include <QProcessEnvironment>

TRun RunProgram(const QString &program, const QStringList &arguments,
                const QHash<QString, QString> &environment, const QStringList &cleared)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removals come before insertions, so a name that is both cleared and given ends up set.
    for (const QString &name : cleared)
        env.remove(name);
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    TRun run;
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("timed out");
        return run;
    }
    // A crash gives -1; a false wait, such as a run longer than five minutes, kills the process
    // and leaves only "timed out".
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
