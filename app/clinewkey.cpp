/*
 * Implements the "new-key" command of the headless front end, which creates a key store holding
 * one signing key. RunNewKeyCommand has ParseNewKeyRequest fill a TNewKeyRequest from the options,
 * then lets FinishCommandLine end the run on help or a parse error. Otherwise it loads the message
 * table and runs the work inside RunReportingErrors, whose result is the exit code. The work
 * validates the request with ValidateNewKey, makes the store's folder, hands every field to
 * TKeyTool and prints the store path and key alias on standard output.
 */
#include "app/clicommands.h"
#include "app/clisecret.h"

#include "persist/language.h"
#include "publish/keytool.h"
#include "publish/publishvalidation.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Parsed options of one new-key run. The six name fields follow the option order CN, OU, O, L, ST,
// C.
struct TNewKeyRequest
{
    QString keyStore;
    QString password;
    // Kept when --validity is not given, which matches the help text's default.
    int validity = 25;
    QString name, unit, organisation, city, state, country;
};

// Fills a TNewKeyInput from the request and hands the result of CheckNewKey to
// TPublishValidation::Require. It runs first inside the command's work, ahead of the folder and
// the key.
void ValidateNewKey(const TNewKeyRequest &request)
{
    TNewKeyInput input;
    input.location = request.keyStore;
    input.password = request.password;
    // The command line takes the password once, so the confirmation is the same text and cannot
    // differ from it.
    input.confirmation = request.password;
    // The input carries validity as text, so the parsed number is turned back into a string, for
    // example 30 becomes "30".
    input.validity = QString::number(request.validity);
    // Same order as the request's fields and the options: CN, OU, O, L, ST, C.
    input.names = {request.name, request.unit,  request.organisation,
                   request.city, request.state, request.country};
    TPublishValidation::Require(TPublishValidation::CheckNewKey(input));
}

// Returns false with error set when the command line cannot be used. It returns true with helpOnly
// set when only help was asked, and then leaves request untouched. Otherwise it returns true with
// every field read.
bool ParseNewKeyRequest(const QStringList &arguments, TNewKeyRequest &request, QString &error,
                        bool &helpOnly)
{
    QCommandLineParser parser;
    const QString value = QStringLiteral("VALUE");
    parser.addOptions({
        {QStringLiteral("keystore"), QStringLiteral("The key store file to create."),
         QStringLiteral("STORE")},
        {QStringLiteral("password"), QStringLiteral("Password of the store and its key."),
         QStringLiteral("PASS")},
        {QStringLiteral("password-file"),
         QStringLiteral("A file whose first line is the password."), QStringLiteral("FILE")},
        {QStringLiteral("validity"), QStringLiteral("Validity in years (at least 25)."),
         QStringLiteral("YEARS")},
        {QStringLiteral("name"), QStringLiteral("First and last name (CN)."), value},
        {QStringLiteral("unit"), QStringLiteral("Organisational unit (OU)."), value},
        {QStringLiteral("org"), QStringLiteral("Organisation (O)."), value},
        {QStringLiteral("city"), QStringLiteral("City or locality (L)."), value},
        {QStringLiteral("state"), QStringLiteral("State or province (ST)."), value},
        {QStringLiteral("country"), QStringLiteral("Two-letter country code (C)."), value},
        {QStringLiteral("help"), QStringLiteral("Show this help.")},
    });
    // ReadCommandLine is given "keystore" as the one option that must be present.
    if (!ReadCommandLine(parser, QStringLiteral("new-key"), arguments, {QStringLiteral("keystore")},
                         error, helpOnly))
        return false;
    if (helpOnly)
        return true;
    // Both password sources together are refused before any secret is read.
    if (parser.isSet(QStringLiteral("password")) && parser.isSet(QStringLiteral("password-file"))) {
        error = QStringLiteral("give either --password or --password-file");
        return false;
    }
    // Resolved against the current directory, so "keys/shop.jks" run from /home/u becomes
    // /home/u/keys/shop.jks. The folder creation and the printed path both use this absolute form.
    request.keyStore = QDir::toNativeSeparators(
        QFileInfo(parser.value(QStringLiteral("keystore"))).absoluteFilePath());
    TSecretSource secret;
    // hasValue follows isSet, so an explicit empty --password still counts as given. ReadSecret
    // tries the option first, then the file, then the environment variable.
    secret.hasValue = parser.isSet(QStringLiteral("password"));
    secret.value = parser.value(QStringLiteral("password"));
    secret.file = parser.value(QStringLiteral("password-file"));
    secret.environment = "VELLUMET_KEY_PASSWORD";
    // When no source gives a password, ReadSecret fails with "no password given".
    if (!ReadSecret(secret, QStringLiteral("password"), request.password, error))
        return false;
    if (parser.isSet(QStringLiteral("validity"))) {
        bool ok = false;
        // toInt accepts only whole numbers, so "ten" or "25.5" is refused. No range is checked
        // here; the number goes on to ValidateNewKey.
        request.validity = parser.value(QStringLiteral("validity")).toInt(&ok);
        if (!ok) {
            error = QStringLiteral("--validity needs a whole number of years");
            return false;
        }
    }
    // Options not given read as empty text.
    request.name = parser.value(QStringLiteral("name"));
    request.unit = parser.value(QStringLiteral("unit"));
    request.organisation = parser.value(QStringLiteral("org"));
    request.city = parser.value(QStringLiteral("city"));
    request.state = parser.value(QStringLiteral("state"));
    request.country = parser.value(QStringLiteral("country"));
    return true;
}

} // namespace

// Help text that FinishCommandLine shows for the command.
QString NewKeyCommandHelp()
{
    return QStringLiteral(R"(vellumet-cli new-key --keystore STORE [options]
  Creates a key store holding one signing key, named after the store file
  (lower case, without extension) and protected by the store's password;
  prints the store's path and the key's alias.
  --keystore STORE       the key store file to create (must not exist)
  --password PASS        password of the store and the key, at least 6
                         characters; or --password-file FILE (first line), or
                         the environment variable VELLUMET_KEY_PASSWORD
  --validity YEARS       validity in years, at least 25 (default 25)
  --name CN --unit OU --org O --city L --state ST --country C
                         the key owner's name; at least one is required
)");
}

// Returns the exit code: FinishCommandLine's code when parsing ends the run, otherwise the code
// from RunReportingErrors.
int RunNewKeyCommand(const QStringList &arguments)
{
    TNewKeyRequest request;
    QString error;
    bool helpOnly = false;
    const bool parsed = ParseNewKeyRequest(arguments, request, error, helpOnly);
    const int finished =
        FinishCommandLine(QStringLiteral("new-key"), parsed, error, helpOnly, NewKeyCommandHelp());
    // A value of zero or more means parsing settled the run, by help or error. A negative value
    // means the key is to be made.
    if (finished >= 0)
        return finished;
    // Loaded only once parsing has succeeded, before any work that may report messages.
    LoadProgramMessageTable();
    return RunReportingErrors([&] {
        ValidateNewKey(request);
        // The key store path is already absolute, so this is the folder that will hold it. mkpath
        // also creates missing parent folders and succeeds when the folder exists.
        const QString folder = QFileInfo(request.keyStore).absolutePath();
        if (!QDir().mkpath(folder))
            throw TError(QStringLiteral("%1: the folder cannot be created.").arg(folder));
        TKeyTool keyTool;
        keyTool.setKeyPath(request.keyStore);
        keyTool.setKeyPassword(request.password);
        keyTool.setValidity(request.validity);
        keyTool.setCreatorName(request.name);
        keyTool.setOrganizationalUnit(request.unit);
        keyTool.setOrganizational(request.organisation);
        keyTool.setCityOrLocality(request.city);
        keyTool.setStateOrProvince(request.state);
        keyTool.setCountryCode(request.country);
        keyTool.CreateKey();
        // Two lines, the store's path and then the key's alias, so a script can read each from
        // standard output.
        QTextStream(stdout) << keyTool.KeyPath() << Qt::endl << keyTool.KeyName() << Qt::endl;
    });
}
