/*
 * Runs KeyTool.jar to create a key store, list its aliases and test its passwords, passing every
 * password through the environment variables named by kToolStorePassVariable and
 * kToolKeyPassVariable rather than as arguments. TKeyTool keeps the keys folder and the tools
 * folder, and CreateKey reads the key fields set on the object beforehand. CheckSigningKey turns
 * the exit status of the key check into one message per known failure and otherwise falls back to
 * the tool's last output line.
 */
#include "publish/keytool.h"

#include "persist/messagetable.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/javatools.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kKeyToolJar = QStringLiteral("KeyTool.jar");
// Validity is given in years and turned into days without leap days: 25 years gives 9125 days.
const int kDaysPerYear = 365;

// How KeyTool.jar's key check ends when the store or key cannot be used.
const int kStatusMissingStore = 2;
// Status 2 is also assumed, without running the tool, when the store path is not a regular file.
const int kStatusNotAStore = 3;
const int kStatusWrongStorePassword = 4;
const int kStatusNoSuchKey = 5;
const int kStatusWrongKeyPassword = 6;

const int kStoreMissingEntry = 150;
const int kNotAStoreEntry = 151;
const int kWrongStorePasswordEntry = 152;
const int kNoSuchKeyEntry = 153;
const int kWrongKeyPasswordEntry = 154;
const int kKeyCheckFailedEntry = 155;

// Opens the store with its password and the key with its own; the key's
// password is set to itself, which proves it without changing anything.
TJavaToolRun RunKeyCheck(const QString &name, const QString &password, const QString &key,
                         const QString &keypass, const QString &toolFolder)
{
    // ToolPasswords fills the store password variable from password and the key password variable
    // from keypass.
    return RunJavaTool(kKeyToolJar,
                       {QStringLiteral("-keypasswd"), QStringLiteral("-alias"), key,
                        QStringLiteral("-keypass:env"), kToolKeyPassVariable,
                        QStringLiteral("-new:env"), kToolKeyPassVariable,
                        QStringLiteral("-storepass:env"), kToolStorePassVariable,
                        QStringLiteral("-keystore"), name},
                       toolFolder, ToolPasswords(password, keypass));
}

// The tool's own one-line reason, without its failure marker.
QString LastLine(const TJavaToolRun &run)
{
    QStringList lines = run.output.trimmed().split(QLatin1Char('\n'));
    // Splitting even an empty output gives one element, so last() always has a line. Example:
    // "Exception: bad alias" becomes "bad alias", and an empty line falls back to ToolFailureText.
    QString line = lines.last().trimmed();
    line.remove(QRegularExpression(QStringLiteral("^Exception:\\s*")));
    return line.isEmpty() ? ToolFailureText(run, kKeyToolJar) : line;
}

} // namespace

TKeyTool::TKeyTool()
    : fKeyRootPath(IncludeBackslash(GetUserDataFolder() + QStringLiteral("Keys"))),
      fToolPath(GetToolsFolder())
{
    QDir().mkpath(fKeyRootPath);
}

QString TKeyTool::DistinguishedName(const QString &creatorName, const QString &unit,
                                    const QString &organisation, const QString &locality,
                                    const QString &state, const QString &countryCode)
{
    // Example: Editor, Sales, Press, Town, State and NO give "CN = Editor OU = Sales O = Press L =
    // Town ST = State C = NO " with a trailing blank; the parts are joined exactly as given.
    return QStringLiteral("CN = ") + creatorName + QStringLiteral(" OU = ") + unit +
           QStringLiteral(" O = ") + organisation + QStringLiteral(" L = ") + locality +
           QStringLiteral(" ST = ") + state + QStringLiteral(" C = ") + countryCode +
           QLatin1Char(' ');
}

void TKeyTool::CreateKey()
{
    // completeBaseName drops only the last extension: My.Store.key gives My.Store.
    FKeyName = QFileInfo(FKeyPath).completeBaseName().toLower();
    // The store and the key get the same password, FKeyPassword, and the store holds one 2048-bit
    // RSA key under the alias FKeyName.
    const TJavaToolRun run = RunJavaTool(
        kKeyToolJar,
        {QStringLiteral("-genkey"), QStringLiteral("-v"), QStringLiteral("-keystore"), FKeyPath,
         QStringLiteral("-alias"), FKeyName, QStringLiteral("-keyalg"), QStringLiteral("RSA"),
         QStringLiteral("-keysize"), QStringLiteral("2048"), QStringLiteral("-validity"),
         QString::number(FValidity * kDaysPerYear), QStringLiteral("-keypass:env"),
         kToolKeyPassVariable, QStringLiteral("-storepass:env"), kToolStorePassVariable,
         QStringLiteral("-dname"),
         DistinguishedName(FCreatorName, FOrganizationalUnit, FOrganizational, FCityOrLocality,
                           FStateOrProvince, FCountryCode)},
        fToolPath, ToolPasswords(FKeyPassword, FKeyPassword));
    if (run.Failed())
        throw TError(ToolFailureText(run, kKeyToolJar));
    // A tool that ended well without the store has still failed.
    if (!QFileInfo::exists(FKeyPath))
        throw TError(QStringLiteral("The key store %1 was not created.").arg(FKeyPath));
}

TJavaToolRun TKeyTool::ListKeys(const QString &name, const QString &password) const
{
    return RunJavaTool(kKeyToolJar,
                       {QStringLiteral("-list"), QStringLiteral("-keystore"), name,
                        QStringLiteral("-storepass:env"), kToolStorePassVariable},
                       fToolPath, ToolPasswords(password, QString()));
}

void TKeyTool::GetKeyList(const QString &name, const QString &password, QStringList *keys) const
{
    // A null list is ignored. keys is appended to and never cleared, and it stays untouched when
    // the listing fails.
    if (!keys)
        return;
    const TJavaToolRun run = ListKeys(name, password);
    // An error text is no list of keys, whatever commas it holds.
    if (run.Failed())
        return;
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    for (const QString &line : run.output.split(lineBreak)) {
        // Each line holding a comma contributes the text before its first comma, because the
        // listing's entry lines start with the alias followed by a comma.
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma >= 0)
            keys->append(line.left(comma));
    }
}

bool TKeyTool::ValidateStorePassword(const QString &name, const QString &password) const
{
    // Any failure of the listing gives false, so a missing or unreadable store also reads as a
    // wrong password.
    return !ListKeys(name, password).Failed();
}

bool TKeyTool::ValidateKeyPassword(const QString &name, const QString &password, const QString &key,
                                   const QString &keypass) const
{
    return !RunKeyCheck(name, password, key, keypass, fToolPath).Failed();
}

void CheckSigningKey(const QString &storeFile, const QString &storePassword, const QString &alias,
                     const QString &keyPassword)
{
    TJavaToolRun run;
    // The status starts as a missing store, so a path that is not a regular file, such as a
    // folder, gets that message without running the tool.
    int status = kStatusMissingStore;
    if (QFileInfo(storeFile).isFile()) {
        run = RunKeyCheck(storeFile, storePassword, alias, keyPassword, GetToolsFolder());
        if (!run.Failed())
            return;
        // Exit code 2 from the tool gives the same missing store message as an absent file; any
        // code other than 2 to 6 reaches the default message.
        status = run.exitCode;
    }
    switch (status) {
    case kStatusMissingStore:
        throw TError(FormatMessageOr(kStoreMissingEntry, {storeFile},
                                     QStringLiteral("The key store %s does not exist.")));
    case kStatusNotAStore:
        throw TError(FormatMessageOr(kNotAStoreEntry, {storeFile},
                                     QStringLiteral("The file %s is not a key store.")));
    case kStatusWrongStorePassword:
        throw TError(FormatMessageOr(kWrongStorePasswordEntry, {storeFile},
                                     QStringLiteral("The password of the key store %s is wrong.")));
    case kStatusNoSuchKey:
        throw TError(
            FormatMessageOr(kNoSuchKeyEntry, {storeFile, alias},
                            QStringLiteral("The key store %s holds no key named \"%s\".")));
    case kStatusWrongKeyPassword:
        throw TError(FormatMessageOr(kWrongKeyPasswordEntry, {alias},
                                     QStringLiteral("The password of the key \"%s\" is wrong.")));
    default:
        throw TError(FormatMessageOr(kKeyCheckFailedEntry, {storeFile, LastLine(run)},
                                     QStringLiteral("The key store %s cannot be used: %s")));
    }
}
