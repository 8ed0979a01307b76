#include "toolchain/javatools.h"

#include "toolchain/folders.h"
#include "toolchain/process.h"

namespace {

QString &javaProgram()
{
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
    const QString program = command.takeFirst();
    command << jarName << arguments;
    TJavaToolRun run;
    run.output = RunAndCapture(program, command, workingFolder, run.exitCode, nullptr, environment);
    return run;
}

TEnvironment ToolPasswords(const QString &storePassword, const QString &keyPassword)
{
    return {{kToolStorePassVariable, storePassword}, {kToolKeyPassVariable, keyPassword}};
}

bool TJavaToolRun::Failed() const
{
    return exitCode != 0 || ToolOutputReportsException(output);
}

bool ToolOutputReportsException(const QString &output)
{
    return output.contains(QLatin1String("Exception"));
}

QString ToolFailureText(const TJavaToolRun &run, const QString &jarName)
{
    const QString output = run.output.trimmed();
    if (!output.isEmpty())
        return output;
    return QStringLiteral("%1 ended with status %2 without saying why.")
        .arg(jarName)
        .arg(run.exitCode);
}
