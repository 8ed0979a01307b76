/*
 * Launches the helper Java archives through a changeable runtime command and judges what they
 * report. javaProgram holds the launcher that JavaJarCommand reads and SetJavaJarCommand replaces.
 * RunJavaTool splits that command into program and leading options, appends the archive and its
 * arguments, runs it through RunAndCapture, and turns a start failure into a message for the user.
 * Callers then test the returned run with Failed and describe a failure with ToolFailureText.
 */
#include "toolchain/javatools.h"

#include "persist/messagetable.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/process.h"

namespace {

const int kJavaNotStartedEntry = 149;

QString &javaProgram()
{
    // A function-local static, so the name exists on first use and every later call sees what
    // SetJavaJarCommand stored.
    static QString program = QStringLiteral("java");
    return program;
}

} // namespace

QStringList JavaJarCommand()
{
    return {javaProgram(), QStringLiteral("-jar")};
}

void SetJavaJarCommand(const QString &program)
{
    javaProgram() = program;
}

QString GetToolsFolder()
{
    return IncludeBackslash(GetProgramFolder() + QStringLiteral("Tools"));
}

TJavaToolRun RunJavaTool(const QString &jarName, const QStringList &arguments,
                         const QString &workingFolder, const TEnvironment &environment)
{
    QStringList command = JavaJarCommand();
    // RunAndCapture takes the program apart from its arguments, so the launcher is removed and
    // "-jar" leads the argument list.
    const QString program = command.takeFirst();
    command << jarName << arguments;
    TJavaToolRun run;
    try {
        run.output =
            RunAndCapture(program, command, workingFolder, run.exitCode, nullptr, environment);
    } catch (const TError &error) {
        // Only a runtime that cannot be started throws here.
        throw TError(FormatMessageOr(
            kJavaNotStartedEntry, {error.message()},
            QStringLiteral("Java could not be started (%s).\nPlease install a Java runtime and "
                           "make sure the program \"java\" can be found.")));
    }
    return run;
}

TEnvironment ToolPasswords(const QString &storePassword, const QString &keyPassword)
{
    return {{kToolStorePassVariable, storePassword}, {kToolKeyPassVariable, keyPassword}};
}

bool TJavaToolRun::Failed() const
{
    // A run cancelled or crashed in RunAndCapture has exitCode -1 and so fails here too.
    return exitCode != 0 || ToolOutputReportsException(output);
}

bool ToolOutputReportsException(const QString &output)
{
    // Case-sensitive and anywhere in the text, so "NullPointerException" counts.
    return output.contains(QLatin1String("Exception"));
}

QString ToolFailureText(const TJavaToolRun &run, const QString &jarName)
{
    // Output of blanks only counts as none, e.g. "x.jar ended with status 1 without saying why."
    const QString output = run.output.trimmed();
    if (!output.isEmpty())
        return output;
    return QStringLiteral("%1 ended with status %2 without saying why.")
        .arg(jarName)
        .arg(run.exitCode);
}
