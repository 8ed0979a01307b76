/*
 * Implements the "export-package" and "import-package" commands of the headless front end. Each
 * one declares its options, checks them through ReadCommandLine and FinishCommandLine, and
 * resolves the given paths to absolute native form. It then loads the message table and does its
 * work inside RunReportingErrors, which supplies the exit code. Export packs the project with
 * WriteProjectPackage and prints the package path. Import unpacks with ImportProjectPackage, lists
 * left-out files on standard error and prints the project file it found.
 */
#include "app/clicommands.h"

#include "acquire/projectpackage.h"
#include "model/imageinfopool.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Resolves against the current directory and uses the platform's separators, so later steps do not
// depend on relative paths.
QString AbsolutePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

QString ExportPackageCommandHelp()
{
    return QStringLiteral(
        R"(vellumet-cli export-package --project FILE.xml --out FILE.amp
  Packs the magazine of a project file with every file it refers to into a
  magazine package and prints the package's path.
  --project FILE.xml     the project file
  --out FILE.amp         the package to write (replaced when it exists)
)");
}

QString ImportPackageCommandHelp()
{
    return QStringLiteral(
        R"(vellumet-cli import-package --package FILE.amp [--into FOLDER] [--replace]
  Unpacks a magazine package into a folder of its own, named after the
  package, and prints the path of the project file found there. Files the
  magazine names that did not come with the package are left out and listed
  on standard error.
  --package FILE.amp     the package
  --into FOLDER          where the magazine's folder is made (default: the
                         desktop program's "Magazines" folder)
  --replace              replace a magazine folder of the same name
)");
}

// Both --project and --out must be present; a missing one stops the run in FinishCommandLine.
int RunExportPackageCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("project"), QStringLiteral("The magazine project file."),
         QStringLiteral("FILE")},
        {QStringLiteral("out"), QStringLiteral("The package to write."), QStringLiteral("FILE")},
        {QStringLiteral("help"), QStringLiteral("Show this help.")},
    });
    QString error;
    bool helpOnly = false;
    const bool parsed =
        ReadCommandLine(parser, QStringLiteral("export-package"), arguments,
                        {QStringLiteral("project"), QStringLiteral("out")}, error, helpOnly);
    const int finished = FinishCommandLine(QStringLiteral("export-package"), parsed, error,
                                           helpOnly, ExportPackageCommandHelp());
    if (finished >= 0)
        return finished;
    // Message table loaded after parsing, so help and option errors do not need it.
    LoadProgramMessageTable();
    // Both paths are resolved before the work starts, so the printed package path is the absolute
    // one.
    const QString project = AbsolutePath(parser.value(QStringLiteral("project")));
    const QString package = AbsolutePath(parser.value(QStringLiteral("out")));
    // The exit code is kept rather than returned at once, so that the pool is freed after both
    // success and failure.
    const int exitCode = RunReportingErrors([&] {
        // Uses the current user settings for packing.
        WriteProjectPackage(package, project, UserSettings());
        QTextStream(stdout) << package << Qt::endl;
    });
    // GIF objects of the staged copy own timers that must go before the
    // application object.
    FreeImageInfoPool();
    return exitCode;
}

// Only --package is required; --into and --replace are optional.
int RunImportPackageCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("package"), QStringLiteral("The magazine package."),
         QStringLiteral("FILE")},
        {QStringLiteral("into"), QStringLiteral("Where the magazine's folder is made."),
         QStringLiteral("FOLDER")},
        {QStringLiteral("replace"), QStringLiteral("Replace a magazine folder of the same name.")},
        {QStringLiteral("help"), QStringLiteral("Show this help.")},
    });
    QString error;
    bool helpOnly = false;
    const bool parsed = ReadCommandLine(parser, QStringLiteral("import-package"), arguments,
                                        {QStringLiteral("package")}, error, helpOnly);
    const int finished = FinishCommandLine(QStringLiteral("import-package"), parsed, error,
                                           helpOnly, ImportPackageCommandHelp());
    if (finished >= 0)
        return finished;
    LoadProgramMessageTable();
    const QString package = AbsolutePath(parser.value(QStringLiteral("package")));
    // Without --into, "Magazines" is appended directly to the user data folder path, as other
    // paths built from that folder are.
    const QString into = parser.isSet(QStringLiteral("into"))
                             ? AbsolutePath(parser.value(QStringLiteral("into")))
                             : GetUserDataFolder() + QStringLiteral("Magazines");
    const bool replace = parser.isSet(QStringLiteral("replace"));
    return RunReportingErrors([&] {
        // Every replace question gets the --replace flag as its answer; the text passed to the
        // callback is not looked at.
        const TPackageImport imported = ImportProjectPackage(
            package, into, UserSettings(), [&](const QString &) { return replace; });
        // An empty project file is reported as an existing magazine folder that was kept. The
        // error names that folder and points to --replace.
        if (imported.projectFile.isEmpty())
            throw TError(QStringLiteral("%1 already exists; give --replace to replace it.")
                             .arg(imported.folder));
        // Left-out paths are joined one per line into a single message on standard error. The
        // built-in text is used when the message table gives none.
        if (!imported.clearedPaths.isEmpty())
            QTextStream(stderr) << FormatMessageOr(215,
                                                   {imported.clearedPaths.join(QLatin1Char('\n'))},
                                                   QStringLiteral("Left out:\n%s"))
                                << Qt::endl;
        // Only the project file's path goes to standard output, so a script reads a single line.
        QTextStream(stdout) << imported.projectFile << Qt::endl;
    });
}
