#include "app/cli.h"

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
    return QStringLiteral("Usage: vellumet-cli <command> [options]\n"
                          "\n"
                          "Commands:\n"
                          "  --version      print the program version\n"
                          "  --help         print this text\n");
}

} // namespace

int RunCli(const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString command = arguments.value(1);
    if (command == QLatin1String("--version") || command == QLatin1String("version")) {
        out << "vellumet-cli " << versionText() << Qt::endl;
        return 0;
    }
    if (command.isEmpty() || command == QLatin1String("--help") ||
        command == QLatin1String("help")) {
        out << usageText();
        return command.isEmpty() ? 2 : 0;
    }
    err << "vellumet-cli: unknown command \"" << command << "\"\n" << usageText();
    return 2;
}
