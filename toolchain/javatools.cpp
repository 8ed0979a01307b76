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

QString RunJavaTool(const QString &jarName, const QStringList &arguments,
                    const QString &workingFolder)
{
    QStringList command = JavaJarCommand();
    const QString program = command.takeFirst();
    command << jarName << arguments;
    int exitCode = 0;
    return RunAndCapture(program, command, workingFolder, exitCode);
}

bool ToolOutputReportsException(const QString &output)
{
    return output.contains(QLatin1String("Exception"));
}
