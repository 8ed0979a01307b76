#include "toolchain/javatools.h"

#include "persist/messagetable.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/process.h"

namespace {

const int kJavaNotStartedEntry = 149;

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
    try {
        return RunAndCapture(program, command, workingFolder, exitCode);
    } catch (const TError &error) {
        // Only a runtime that cannot be started throws here.
        throw TError(FormatMessageOr(
            kJavaNotStartedEntry, {error.message()},
            QStringLiteral("Java could not be started (%s).\nPlease install a Java runtime and "
                           "make sure the program \"java\" can be found.")));
    }
}

bool ToolOutputReportsException(const QString &output)
{
    return output.contains(QLatin1String("Exception"));
}
