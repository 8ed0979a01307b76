#pragma once

#include "toolchain/process.h"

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

// The environment variables through which the program hands passwords to
// the helper tools ("-storepass:env" and "-keypass:env" name them).
inline const QString kToolStorePassVariable = QStringLiteral("VELLUMET_TOOL_STOREPASS");
inline const QString kToolKeyPassVariable = QStringLiteral("VELLUMET_TOOL_KEYPASS");

// The two variables holding the passwords, for RunJavaTool.
TEnvironment ToolPasswords(const QString &storePassword, const QString &keyPassword);

// What one run of a helper tool printed and how it ended.
struct TJavaToolRun
{
    QString output;
    int exitCode = -1;

    // A tool that failed prints "Exception" and ends with a non-zero status.
    // Either sign counts, so neither a crash without output nor an output
    // that could not be read passes for success.
    bool Failed() const;
};

// Runs the archive jarName (a bare name, found in workingFolder) with the
// arguments; environment adds variables for the tool only. Throws TError
// saying in plain words that Java cannot be started, when it cannot.
TJavaToolRun RunJavaTool(const QString &jarName, const QStringList &arguments,
                         const QString &workingFolder, const TEnvironment &environment = {});

// Why a failed run failed, for the user: the tool's output, or when it
// printed nothing, which tool ended with which status.
QString ToolFailureText(const TJavaToolRun &run, const QString &jarName);

// True when a helper tool's output reports a failure.
bool ToolOutputReportsException(const QString &output);
