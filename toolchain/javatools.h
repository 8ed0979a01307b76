#pragma once

#include <QString>
#include <QStringList>

// Running the Java helper tools of the program's Tools folder.

// The launcher and its options placed before a Java archive's name: the
// runtime found on the search path ("java", "-jar") until FindJava settles on
// a runtime elsewhere.
QStringList JavaJarCommand();
void SetJavaJarCommand(const QString &javaProgram);

// The program folder + "Tools" with a trailing separator.
QString GetToolsFolder();

// Runs the archive jarName (a bare name, found in workingFolder) with the
// arguments and returns everything it printed. Throws TError saying in plain
// words that Java cannot be started, when it cannot.
QString RunJavaTool(const QString &jarName, const QStringList &arguments,
                    const QString &workingFolder);

// True when a helper tool's output reports a failure.
bool ToolOutputReportsException(const QString &output);
