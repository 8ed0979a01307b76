/*
 * Dispatches the command-line program's first argument to the matching command runner and returns
 * its exit code. The arguments after the command name are passed on. Version and help are answered
 * here, and an unknown or missing command prints the usage text.
 */
#include "app/cli.h"

#include "app/clicommands.h"
#include "version.h"

#include <QTextStream>

namespace {

QString versionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(VELLUMET_VERSION_MAJOR)
        .arg(VELLUMET_VERSION_MINOR)
        .arg(VELLUMET_VERSION_PATCH);
}

QString usageText()
{
    // The usage text is a command list followed by each command's own help, separated by blank
    // lines.
    return QStringLiteral("Usage: vellumet-cli <command> [options]\n"
                          "\n"
                          "Commands:\n"
                          "  build          build a magazine project into an Android app\n"
                          "  new-key        create a key store with a signing key\n"
                          "  preview        show the magazine's app in the desktop's browser\n"
                          "  export-package pack a magazine and its files into a package\n"
                          "  import-package unpack a magazine package\n"
                          "  devices        list the connected devices\n"
                          "  install        install an app on the connected devices\n"
                          "  --version      print the program version\n"
                          "  --help         print this text\n"
                          "\n") +
           BuildCommandHelp() + QStringLiteral("\n") + NewKeyCommandHelp() + QStringLiteral("\n") +
           PreviewCommandHelp() + QStringLiteral("\n") + ExportPackageCommandHelp() +
           QStringLiteral("\n") + ImportPackageCommandHelp() + QStringLiteral("\n") +
           DevicesCommandHelp() + QStringLiteral("\n") + InstallCommandHelp();
}

} // namespace

int RunCli(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The first argument is the program itself. value(1) gives empty text when no command was
    // given.
    const QString command = arguments.value(1);
    const QStringList rest = arguments.mid(2);
    // Both the option and the bare word print the version.
    if (command == QLatin1String("--version") || command == QLatin1String("version")) {
        out << "vellumet-cli " << versionText() << Qt::endl;
        return ce_Success;
    }
    if (command.isEmpty() || command == QLatin1String("--help") ||
        command == QLatin1String("help")) {
        out << usageText();
        // Help that was asked for succeeds. With no command at all, the same text is printed but
        // the exit code reports a usage error.
        return command.isEmpty() ? ce_Usage : ce_Success;
    }
    if (command == QLatin1String("build"))
        return RunBuildCommand(rest);
    if (command == QLatin1String("new-key"))
        return RunNewKeyCommand(rest);
    if (command == QLatin1String("preview"))
        return RunPreviewCommand(rest);
    if (command == QLatin1String("export-package"))
        return RunExportPackageCommand(rest);
    if (command == QLatin1String("import-package"))
        return RunImportPackageCommand(rest);
    if (command == QLatin1String("devices"))
        return RunDevicesCommand(rest);
    if (command == QLatin1String("install"))
        return RunInstallCommand(rest);
    // The unknown command goes to stderr with the usage text, and ce_Usage is returned.
    err << "vellumet-cli: unknown command \"" << command << "\"\n" << usageText();
    return ce_Usage;
}
