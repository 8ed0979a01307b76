/*
 * Runs the "build" command. It reads the command line into a request, taking each password from an
 * option, a file or an environment variable. It then checks the key store, loads the project into
 * the shared settings object and page pool, picks the Android SDK folder and checks the app's
 * identity before a publish run writes the signed package. SIGINT and SIGTERM only set a flag and
 * ask the running build to stop; the exit code then reports the signal as a shell would. The
 * shared page pool is cleared before loading and freed after the work, whether it succeeded or
 * threw.
 */
#include "app/clicommands.h"
#include "app/clisecret.h"

#include "model/customcontent.h"
#include "model/imageinfopool.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "persist/projectfile.h"
#include "persist/user.h"
#include "persist/xmlhelper.h"
#include "publish/coverconfigbuilder.h"
#include "publish/pagecheck.h"
#include "publish/publish.h"
#include "publish/publishvalidation.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/process.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <csignal>

namespace {

// The number of the stop signal caught, or 0 when none came. Being volatile sig_atomic_t lets the
// handler write it and the main flow read it after the build returns.
volatile std::sig_atomic_t gStopSignal = 0;

// Only marks the stop: the build notices it at its next step or while it
// waits for a tool, stops that tool and cleans up after itself.
extern "C" void StopOnSignal(int signal)
{
    // Kept so RunBuildCommand can turn it into the exit code 128 plus the signal: SIGINT, which is
    // 2, gives 130.
    gStopSignal = signal;
    RequestStop();
}

// The action is zero-initialised, so it sets no flags, and its mask is emptied, so no other signal
// is blocked while the handler runs.
void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = StopOnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// The parsed "build" command line: the project, key store and output as absolute paths, both
// passwords already resolved from their sources, and the choices that shape the package.
struct TBuildRequest
{
    QString project;
    QString keyStore;
    QString storePassword;
    QString alias;
    QString keyPassword;
    QString destination;
    bool ads = false;
    QString publishId;
    // Kept apart from publishId so a --publish-id given with an empty value still replaces the
    // project's id, while leaving the option out keeps the project's.
    bool publishIdGiven = false;
    QString androidSdk;
    TPackageFormat format = TPackageFormat::Apk;
    bool verbose = false;
};

// The "help" option is declared here too, because ReadCommandLine reads "help" from this same
// parser.
void AddBuildOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("project"), QStringLiteral("The magazine project file."),
         QStringLiteral("FILE")},
        {QStringLiteral("keystore"), QStringLiteral("The key store that signs the app."),
         QStringLiteral("STORE")},
        {QStringLiteral("storepass"), QStringLiteral("The key store's password."),
         QStringLiteral("PASS")},
        {QStringLiteral("storepass-file"),
         QStringLiteral("A file whose first line is the key store's password."),
         QStringLiteral("FILE")},
        {QStringLiteral("alias"), QStringLiteral("The signing key's alias."),
         QStringLiteral("ALIAS")},
        {QStringLiteral("keypass"), QStringLiteral("The signing key's password."),
         QStringLiteral("PASS")},
        {QStringLiteral("keypass-file"),
         QStringLiteral("A file whose first line is the signing key's password."),
         QStringLiteral("FILE")},
        {QStringLiteral("out"), QStringLiteral("The app file to write."),
         QStringLiteral("FILE.apk|FILE.aab")},
        {QStringLiteral("ads"), QStringLiteral("Build the app template with advertising.")},
        {QStringLiteral("publish-id"), QStringLiteral("The advertising publisher id."),
         QStringLiteral("ID")},
        {QStringLiteral("android-sdk"), QStringLiteral("The Android SDK folder (for alignment)."),
         QStringLiteral("DIR")},
        {QStringLiteral("format"),
         QStringLiteral("apk (the default: other stores, direct install) or aab (an App Bundle "
                        "for Google Play)."),
         QStringLiteral("FORMAT")},
        {QStringLiteral("verbose"), QStringLiteral("Report each build step on standard error.")},
        {QStringLiteral("help"), QStringLiteral("Show this help.")},
    });
}

// Resolves against the current directory, so the later steps and the printed destination see a
// full path; "out/app.apk" becomes the current folder plus out/app.apk, with native separators.
QString AbsolutePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Reads the command line; false with a message for a wrong one.
bool ParseBuildRequest(const QStringList &arguments, TBuildRequest &request, QString &error,
                       bool &helpOnly)
{
    QCommandLineParser parser;
    AddBuildOptions(parser);
    // project, keystore and out are required; a missing one ends parsing with an error that
    // FinishCommandLine prints beside the help.
    if (!ReadCommandLine(
            parser, QStringLiteral("build"), arguments,
            {QStringLiteral("project"), QStringLiteral("keystore"), QStringLiteral("out")}, error,
            helpOnly))
        return false;
    // With --help nothing further is checked, so the help shows even when the other options are
    // wrong or missing.
    if (helpOnly)
        return true;
    // A value and a file for the same password are refused rather than letting one of them win
    // silently.
    if (parser.isSet(QStringLiteral("storepass")) &&
        parser.isSet(QStringLiteral("storepass-file"))) {
        error = QStringLiteral("give either --storepass or --storepass-file");
        return false;
    }
    if (parser.isSet(QStringLiteral("keypass")) && parser.isSet(QStringLiteral("keypass-file"))) {
        error = QStringLiteral("give either --keypass or --keypass-file");
        return false;
    }
    request.project = AbsolutePath(parser.value(QStringLiteral("project")));
    request.keyStore = AbsolutePath(parser.value(QStringLiteral("keystore")));
    request.destination = AbsolutePath(parser.value(QStringLiteral("out")));
    request.ads = parser.isSet(QStringLiteral("ads"));
    request.publishIdGiven = parser.isSet(QStringLiteral("publish-id"));
    request.publishId = parser.value(QStringLiteral("publish-id"));
    request.androidSdk = parser.value(QStringLiteral("android-sdk"));
    request.verbose = parser.isSet(QStringLiteral("verbose"));
    // An empty value, from leaving the option out, keeps the default APK. Only the exact
    // lower-case words are accepted, so "AAB" is a usage error.
    const QString format = parser.value(QStringLiteral("format"));
    if (format == QLatin1String("aab")) {
        request.format = TPackageFormat::Bundle;
    } else if (!format.isEmpty() && format != QLatin1String("apk")) {
        error = QStringLiteral("--format takes apk or aab");
        return false;
    }

    // The store password is required: any ReadSecret failure for it ends parsing with ReadSecret's
    // message.
    TSecretSource store;
    store.hasValue = parser.isSet(QStringLiteral("storepass"));
    store.value = parser.value(QStringLiteral("storepass"));
    store.file = parser.value(QStringLiteral("storepass-file"));
    store.environment = "VELLUMET_STOREPASS";
    if (!ReadSecret(store, QStringLiteral("key store password"), request.storePassword, error))
        return false;

    // Keys this program creates share the store's password and are named
    // after the store file, so both may be left out.
    TSecretSource key;
    key.hasValue = parser.isSet(QStringLiteral("keypass"));
    key.value = parser.value(QStringLiteral("keypass"));
    key.file = parser.value(QStringLiteral("keypass-file"));
    key.environment = "VELLUMET_KEYPASS";
    // A failure for the key password is an error only when a --keypass-file was named. With no
    // file, the key password falls back to the store's password.
    QString ignored;
    if (!ReadSecret(key, QStringLiteral("key password"), request.keyPassword, ignored)) {
        if (!key.file.isEmpty()) {
            error = ignored;
            return false;
        }
        request.keyPassword = request.storePassword;
    }
    // The default alias comes from the store file: "Keys/MyMag.jks" gives "mymag", and
    // completeBaseName keeps everything before the last dot, so "my.mag.jks" gives "my.mag".
    request.alias = parser.value(QStringLiteral("alias"));
    if (request.alias.isEmpty())
        request.alias = QFileInfo(request.keyStore).completeBaseName().toLower();
    return true;
}

// Returns the first candidate that is non-empty and names an existing folder, or an empty string
// when none does; the order of the list is the order of preference.
QString FirstExisting(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return candidate;
    }
    return QString();
}

// The SDK folder of the aligner on the search path, as packaged SDKs lay it
// out: <sdk>/tools/zipalign or <sdk>/build-tools/<version>/zipalign.
QString SdkOfSearchPath()
{
    // canonicalFilePath resolves symbolic links, so a link on the search path leads to the
    // aligner's real place inside the SDK.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("zipalign"));
    if (found.isEmpty())
        return QString();
    QDir folder = QFileInfo(QFileInfo(found).canonicalFilePath()).dir();
    // For /opt/sdk/build-tools/34.0.0/zipalign, "34.0.0" is not "tools", so this cdUp is skipped;
    // the next test moves up to build-tools and then to /opt/sdk.
    if (folder.dirName() == QLatin1String("tools") && folder.cdUp())
        return folder.absolutePath();
    if (folder.cdUp() && folder.dirName() == QLatin1String("build-tools") && folder.cdUp())
        return folder.absolutePath();
    return QString();
}

// Throws TError on any failure and otherwise returns the written app's path. The key store is
// checked first, so a wrong store password fails before the project is loaded.
QString Build(const TBuildRequest &request, QTextStream &err)
{
    TStoreInput store;
    store.location = request.keyStore;
    store.password = request.storePassword;
    const TVerdict storeVerdict = TPublishValidation::CheckStore(store);
    // A non-zero entry marks a failed check; its message is reported with the store's path in
    // front.
    if (storeVerdict.entry != 0)
        throw TError(QStringLiteral("%1: %2").arg(request.keyStore, storeVerdict.message()));

    TUser &user = UserSettings();
    TCustomContent custom;
    TImageInfoPool *pages = GetImageInfoPool();
    // Cleared first so the pool holds only this project's pages.
    pages->Clear();
    const TProjectLoadResult loaded = LoadProjectFile(request.project, user, custom, *pages);
    // The desktop program shows what it found; a build must not go on
    // without a page the magazine holds.
    if (!loaded.missingPages.isEmpty())
        throw TError(PictureUnusableMessage(loaded.missingPages.first().position,
                                            loaded.missingPages.first().picture));
    if (pages->list().isEmpty())
        throw TError(QStringLiteral("%1: the magazine has no pages that can be found.")
                         .arg(request.project));

    // What the wizard stores before it builds.
    const int bookType = request.ads ? 1 : 0;
    user.apkPath = request.destination;
    user.magazineType = bookType;
    if (request.publishIdGiven)
        user.admobPublishId = request.publishId;
    // In order of preference: --android-sdk, the settings object's SDK (seeded from the desktop
    // settings in RunBuildCommand), ANDROID_SDK_ROOT, ANDROID_HOME, then the SDK of the zipalign
    // on the search path.
    const QString sdk = FirstExisting({request.androidSdk, user.androidSdk,
                                       qEnvironmentVariable("ANDROID_SDK_ROOT"),
                                       qEnvironmentVariable("ANDROID_HOME"), SdkOfSearchPath()});
    // The given folder stands first in the list, so a different result means it does not exist.
    // That is an error rather than a quiet fallback to another SDK.
    if (!request.androidSdk.isEmpty() && sdk != request.androidSdk)
        throw TError(QStringLiteral("%1: no such folder.").arg(request.androidSdk));
    // An empty result clears the setting; otherwise the folder is stored in native form through
    // IncludeBackslash.
    user.androidSdk = sdk.isEmpty() ? QString() : IncludeBackslash(QDir::toNativeSeparators(sdk));
    TIdentityInput identity;
    identity.destination = request.destination;
    identity.magazineName = user.ApplicationName;
    // The manifest drops the blanks of a prefix that older projects may hold.
    identity.packagePrefix = QString(user.PackagePrefix).remove(QLatin1Char(' '));
    identity.packageName = user.packageName;
    identity.versionCode = user.VersionCode;
    identity.versionName = user.VersionName;
    identity.withAds = request.ads;
    identity.publishId = user.admobPublishId;
    // The identity is checked on the same values the publish step will use, and its verdict goes
    // through Require before any package is made.
    TPublishValidation::Require(TPublishValidation::CheckIdentity(identity));

    TCoverConfig cover = MakeCoverConfig(user, custom);
    // The snapshot is a po_RefersOnly pool filled, in order, with the global pool's page pointers;
    // the pages themselves are freed later through FreeImageInfoPool.
    TImageInfoPool snapshot(TImageInfoPool::po_RefersOnly);
    for (TImageInfo *page : pages->list())
        snapshot.put(page);

    TPublish publish(&snapshot, &cover);
    publish.setInputFiles({request.project});
    publish.setPackageFormat(request.format);
    QElapsedTimer clock;
    clock.start();
    if (request.verbose) {
        // The time is the elapsed milliseconds over 1000, seven wide with two decimals. At 3250 ms
        // with step index 1 this prints "   3.25 s  [2/…]" followed by the step's text.
        publish.setOnProgress([&err, &clock](TPublishStep step) {
            err << QStringLiteral("%1 s  [%2/%3] %4")
                       .arg(clock.elapsed() / 1000.0, 7, 'f', 2)
                       .arg(int(step) + 1)
                       .arg(int(ps_StepCount))
                       .arg(PublishStepText(step))
                << Qt::endl;
            return true;
        });
    }
    // The publisher id is passed only with advertising; without it the call gets an empty string
    // even when the project holds an id.
    publish.PublishBook(request.keyStore, request.storePassword, request.alias, request.keyPassword,
                        request.destination, user.PackagePrefix, bookType,
                        request.ads ? user.admobPublishId : QString());
    if (request.verbose)
        err << QStringLiteral("%1 s  done").arg(clock.elapsed() / 1000.0, 7, 'f', 2) << Qt::endl;
    // Reached only when PublishBook returned without throwing.
    return request.destination;
}

} // namespace

QString BuildCommandHelp()
{
    return QStringLiteral(
        R"(vellumet-cli build --project FILE.xml --keystore STORE --out FILE.apk [options]
  Builds the magazine of a project file into a signed Android app, with the
  same steps as the desktop program's publish wizard, and prints the app's path.
  --project FILE.xml     the project file
  --keystore STORE       the key store that signs the app
  --storepass PASS       its password; or --storepass-file FILE (first line),
                         or the environment variable VELLUMET_STOREPASS
  --alias ALIAS          the key's alias (default: the store's file name without
                         extension, in lower case)
  --keypass PASS         the key's password; or --keypass-file FILE, or
                         VELLUMET_KEYPASS (default: the store's password)
  --out FILE.apk         the app file to write (replaced when it exists)
  --format apk|aab       apk (default): an APK for other stores and direct
                         installs; aab: an App Bundle for Google Play
  --ads                  build the template with advertising; the publisher id
                         comes from --publish-id ID or from the project
  --android-sdk DIR      the Android SDK folder used for alignment (default:
                         the desktop program's setting, ANDROID_SDK_ROOT,
                         ANDROID_HOME, then the SDK of the zipalign found on
                         the search path)
  --verbose              report each build step and its time on standard error
  The desktop program's settings file is only read (for the SDK folder) and
  never written: the project's values apply to this build only.
)");
}

// Parses the arguments and stops early on a usage error or --help. Otherwise it loads the message
// table, seeds the SDK folder, installs the stop handlers and runs the build.
int RunBuildCommand(const QStringList &arguments)
{
    TBuildRequest request;
    QString error;
    bool helpOnly = false;
    const bool parsed = ParseBuildRequest(arguments, request, error, helpOnly);
    const int finished =
        FinishCommandLine(QStringLiteral("build"), parsed, error, helpOnly, BuildCommandHelp());
    // -1 means go on; a usage error (2) or the help (0) is returned before any message table or
    // signal handler is set up.
    if (finished >= 0)
        return finished;
    LoadProgramMessageTable();
    // The build works on the settings object at its defaults, bound to no
    // file and never saved; of the desktop program's settings only the SDK
    // folder is taken.
    UserSettings().androidSdk = DesktopAndroidSdk();
    // The handlers are installed only now, so a signal during parsing still ends the process the
    // default way.
    CatchStopSignals();
    // A build error becomes a message on standard error and exit code 1. The destination reaches
    // standard output only on success, so a script can read it.
    int exitCode = RunReportingErrors([&] {
        QTextStream err(stderr);
        const QString destination = Build(request, err);
        QTextStream(stdout) << destination << Qt::endl;
    });
    // The pages' animation timers must go while the application object lives.
    FreeImageInfoPool();
    // As a shell reports a program ended by the signal.
    if (gStopSignal != 0)
        exitCode = 128 + int(gStopSignal);
    return exitCode;
}
