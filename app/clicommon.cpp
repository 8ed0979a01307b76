/*
 * Shared parts of the command-line front end. ReadCommandLine parses and checks a command's
 * arguments, and FinishCommandLine turns that result into a usage error, the help text or a
 * go-ahead. RunReportingErrors runs the command's work and turns thrown errors into exit codes.
 * DesktopAndroidSdk reads the desktop program's SDK setting without changing that file.
 */
#include "app/clicommands.h"

#include "persist/xmlhelper.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

int FinishCommandLine(const QString &command, bool parsed, const QString &error, bool helpOnly,
                      const QString &help)
{
    if (!parsed) {
        // A usage error prints the message, a blank line and the full help on standard error.
        QTextStream(stderr) << "vellumet-cli " << command << ": " << error << "\n\n" << help;
        return ce_Usage;
    }
    if (helpOnly) {
        QTextStream(stdout) << help;
        return ce_Success;
    }
    return -1;
}

bool ReadCommandLine(QCommandLineParser &parser, const QString &command,
                     const QStringList &arguments, const QStringList &required, QString &error,
                     bool &helpOnly)
{
    // A single dash reads as a long option, so "-project" is taken as "--project" rather than as
    // single-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The command name goes first because QCommandLineParser takes the first element as the
    // program's name.
    if (!parser.parse(QStringList{command} + arguments)) {
        error = parser.errorText();
        return false;
    }
    helpOnly = parser.isSet(QStringLiteral("help"));
    if (helpOnly)
        return true;
    if (!parser.positionalArguments().isEmpty()) {
        error =
            QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return false;
    }
    // An option given with an empty value counts as left out.
    for (const QString &option : required) {
        if (parser.value(option).isEmpty()) {
            error = QStringLiteral("--%1 is required").arg(option);
            return false;
        }
    }
    return true;
}

int RunReportingErrors(const std::function<void()> &work)
{
    QTextStream err(stderr);
    try {
        work();
        return ce_Success;
    } catch (const TError &e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception &e) {
        // Other standard exceptions report their what() text, decoded from the local 8-bit
        // encoding; any other thrown type is not caught here.
        err << QString::fromLocal8Bit(e.what()) << Qt::endl;
    }
    return ce_Failed;
}

// The SDK folder of the desktop program's settings file. The file is only
// read here: one that cannot be read is left exactly as it is, where the
// desktop program's own start-up would move it aside.
QString DesktopAndroidSdk()
{
    const QString file = GetUserDataFolder() + QStringLiteral("UserConfig.xml");
    if (!QFileInfo::exists(file))
        return QString();
    try {
        TXmlHelper xml(file, xhm_read_file);
        return TXmlHelper::getValueOfChild(xml.RootNode(), QStringLiteral("androidSdk"));
    } catch (const TError &) {
        return QString();
    }
}
