/*
 * Judges each group of build inputs and reports the first broken rule as a TVerdict holding a
 * message-table entry and its arguments. Every Check function tests its rules in a fixed order and
 * returns at the first failure, so that order decides which single message the user sees. Problem
 * makes an incomplete verdict naming an entry, and Complete makes a finished one without an entry.
 * message turns an entry into text, and Require turns it into a thrown TError. Package names are
 * checked in two passes: first for form (blanks, dots, digits), then part by part for ASCII
 * identifiers and Java reserved words.
 */
#include "publish/publishvalidation.h"

#include "persist/messagetable.h"
#include "toolchain/apperror.h"

#include <QFileInfo>
#include <QSet>

namespace {

const int kStoreEmptyEntry = 36;
const int kStoreMissingEntry = 37;
const int kNewStoreExistsEntry = 38;
const int kPasswordEmptyEntry = 39;
const int kPasswordShortEntry = 40;
const int kConfirmationEntry = 41;
const int kKeyPasswordEntry = 42;
const int kDestinationEmptyEntry = 44;
const int kValidityEmptyEntry = 46;
const int kValidityShortEntry = 47;
const int kNamesEmptyEntry = 48;
const int kKeyEmptyEntry = 49;
const int kPublisherIdEntry = 78;
const int kVersionNameEmptyEntry = 82;
const int kWithBlankEntry = 90;
const int kPrefixFormEntry = 91;
const int kPrefixEmptyEntry = 92;
const int kPrefixDigitEntry = 107;
const int kLoadingEmptyEntry = 108;
const int kApplicationEmptyEntry = 109;
const int kThumbnailEmptyEntry = 110;
const int kLoadingMissingEntry = 111;
const int kApplicationMissingEntry = 112;
const int kThumbnailMissingEntry = 113;
const int kNameEmptyEntry = 114;
const int kPackageEmptyEntry = 115;
const int kPackageDigitEntry = 118;
const int kDestinationCharacterEntry = 138;
const int kVersionCodeEntry = 170;
const int kPackageCharactersEntry = 171;
const int kKeywordEntry = 200;
// Shared by CheckStore and CheckNewKey: a 5-character password is too short in both, but only
// CheckNewKey names it as a problem.
const int kMinPasswordLength = 6;
// Compared with the validity text read as a number, so "24" fails and "25" passes.
const int kMinValidityYears = 25;

// English wordings for the entries a language file may still lack.
QString Wording(int entry)
{
    // Only these three entries have an English text here; any other entry yields an empty string
    // and so relies wholly on the message table.
    switch (entry) {
    case kVersionCodeEntry:
        // The bound is filled in from kMaxVersionCode, so the text stays in step with the check in
        // CheckIdentity.
        return QStringLiteral("The version code must be a whole number from 1 to %1.")
            .arg(kMaxVersionCode);
    case kPackageCharactersEntry:
        return QStringLiteral("The package prefix and the package name may only contain the "
                              "letters a to z and A to Z, digits, \"_\" and the dots of the "
                              "prefix.");
    case kKeywordEntry:
        return QStringLiteral("The package prefix and the package name must not have the Java "
                              "word \"%s\" as one of their parts.");
    default:
        return QString();
    }
}

// The verdict is never complete, so the build cannot go on. The arguments fill the entry's
// placeholders, as when the keyword check passes the offending word.
TVerdict Problem(int entry, const QVariantList &arguments = {})
{
    TVerdict verdict;
    verdict.entry = entry;
    verdict.arguments = arguments;
    return verdict;
}

TVerdict Complete()
{
    TVerdict verdict;
    verdict.complete = true;
    return verdict;
}

bool IsFile(const QString &path)
{
    // The empty test keeps an unset path from being looked up on disk; a folder or a missing path
    // is not a file either.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool HasDigit(const QString &text)
{
    // QChar::isDigit accepts any Unicode decimal digit, not only 0 to 9.
    for (const QChar c : text) {
        if (c.isDigit())
            return true;
    }
    return false;
}

bool IsAsciiLetter(QChar c)
{
    // The underscore counts as a letter here, so a part may begin with "_"; IsIdentifier allows
    // digits only after the first character.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
}

// A Java identifier in ASCII: the package manager refuses any other part,
// such as one holding "/", quotes or letters outside ASCII.
bool IsIdentifier(const QString &part)
{
    // Example: "books" and "_x1" pass, "1books" fails on its first character and "bücher" fails on
    // its "ü".
    if (part.isEmpty() || !IsAsciiLetter(part.at(0)))
        return false;
    for (const QChar c : part) {
        if (!IsAsciiLetter(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    }
    return true;
}

// The first part of the dotted name that breaks the identifier rules, as a
// verdict; complete when every part keeps them.
TVerdict CheckPackageParts(const QString &name)
{
    // A leading, trailing or doubled dot makes an empty part, which fails IsIdentifier and so gets
    // the character message.
    const QStringList parts = name.split(QLatin1Char('.'));
    for (const QString &part : parts) {
        if (!IsIdentifier(part))
            return Problem(kPackageCharactersEntry);
    }
    // Characters are judged for every part before any keyword, so "com.class.b-x" is reported for
    // its "-" and not for "class". The keyword found is passed as the entry's argument.
    for (const QString &part : parts) {
        if (TPublishValidation::IsJavaKeyword(part))
            return Problem(kKeywordEntry, {part});
    }
    return Complete();
}

} // namespace

QString TVerdict::message() const
{
    // Entry 0 means no problem, whatever complete says.
    if (entry == 0)
        return QString();
    // The table lookup gets the entry, its arguments and Wording's English text to use when the
    // table has none.
    return FormatMessageOr(entry, arguments, Wording(entry));
}

bool TPublishValidation::IsValidDestination(const QString &path)
{
    for (const QChar c : path) {
        // Checks UTF-16 units, so every character outside ASCII, including surrogate halves,
        // fails. Colons and both slashes pass: "C:\Books\Mag.apk" is valid, while "Mag?.apk" is
        // not.
        if (c.unicode() >= 128 || QStringLiteral("\"*<>?|").contains(c))
            return false;
    }
    return true;
}

bool TPublishValidation::IsJavaKeyword(const QString &word)
{
    // Built once, on the first call. Besides the keywords, the set holds the literals true, false
    // and null and the single "_", none of which a package part may be.
    static const QSet<QString> keywords = {
        QStringLiteral("abstract"),  QStringLiteral("assert"),     QStringLiteral("boolean"),
        QStringLiteral("break"),     QStringLiteral("byte"),       QStringLiteral("case"),
        QStringLiteral("catch"),     QStringLiteral("char"),       QStringLiteral("class"),
        QStringLiteral("const"),     QStringLiteral("continue"),   QStringLiteral("default"),
        QStringLiteral("do"),        QStringLiteral("double"),     QStringLiteral("else"),
        QStringLiteral("enum"),      QStringLiteral("extends"),    QStringLiteral("final"),
        QStringLiteral("finally"),   QStringLiteral("float"),      QStringLiteral("for"),
        QStringLiteral("goto"),      QStringLiteral("if"),         QStringLiteral("implements"),
        QStringLiteral("import"),    QStringLiteral("instanceof"), QStringLiteral("int"),
        QStringLiteral("interface"), QStringLiteral("long"),       QStringLiteral("native"),
        QStringLiteral("new"),       QStringLiteral("package"),    QStringLiteral("private"),
        QStringLiteral("protected"), QStringLiteral("public"),     QStringLiteral("return"),
        QStringLiteral("short"),     QStringLiteral("static"),     QStringLiteral("strictfp"),
        QStringLiteral("super"),     QStringLiteral("switch"),     QStringLiteral("synchronized"),
        QStringLiteral("this"),      QStringLiteral("throw"),      QStringLiteral("throws"),
        QStringLiteral("transient"), QStringLiteral("try"),        QStringLiteral("void"),
        QStringLiteral("volatile"),  QStringLiteral("while"),      QStringLiteral("true"),
        QStringLiteral("false"),     QStringLiteral("null"),       QStringLiteral("_"),
    };
    return keywords.contains(word);
}

TVerdict TPublishValidation::CheckIcons(const TIconInput &input)
{
    // Each icon is first checked for being given, then for naming an existing file. The thumbnail
    // is judged only when the user supplies their own.
    if (input.loadingIcon.isEmpty())
        return Problem(kLoadingEmptyEntry);
    if (!IsFile(input.loadingIcon))
        return Problem(kLoadingMissingEntry);
    if (input.applicationIcon.isEmpty())
        return Problem(kApplicationEmptyEntry);
    if (!IsFile(input.applicationIcon))
        return Problem(kApplicationMissingEntry);
    if (input.ownThumbnail && input.thumbnailIcon.isEmpty())
        return Problem(kThumbnailEmptyEntry);
    if (input.ownThumbnail && !IsFile(input.thumbnailIcon))
        return Problem(kThumbnailMissingEntry);
    return Complete();
}

TVerdict TPublishValidation::CheckStore(const TStoreInput &input)
{
    // For a new store nothing is judged here; CheckNewKey covers that path.
    if (!input.useExisting)
        return Complete();
    if (input.location.isEmpty())
        return Problem(kStoreEmptyEntry);
    if (!IsFile(input.location))
        return Problem(kStoreMissingEntry);
    if (input.password.isEmpty())
        return Problem(kPasswordEmptyEntry);
    // A shorter password is still being typed: no store takes one.
    TVerdict verdict;
    // No entry is set, so message stays empty while the password has 1 to 5 characters; 6 or more
    // completes the verdict.
    verdict.complete = input.password.size() >= kMinPasswordLength;
    return verdict;
}

TVerdict TPublishValidation::CheckKey(const TKeyInput &input)
{
    // The missing password is told first: the alias is only picked, and a
    // store without any key has nothing to pick.
    if (input.password.isEmpty())
        return Problem(kKeyPasswordEntry);
    if (input.alias.isEmpty())
        return Problem(kKeyEmptyEntry);
    return Complete();
}

TVerdict TPublishValidation::CheckNewKey(const TNewKeyInput &input)
{
    if (input.location.isEmpty())
        return Problem(kStoreEmptyEntry);
    // Any existing path, file or folder, is refused, so a new store never replaces one.
    if (QFileInfo::exists(input.location))
        return Problem(kNewStoreExistsEntry);
    if (input.password.isEmpty())
        return Problem(kPasswordEmptyEntry);
    if (input.password.size() < kMinPasswordLength)
        return Problem(kPasswordShortEntry);
    if (input.password != input.confirmation)
        return Problem(kConfirmationEntry);
    if (input.validity.isEmpty())
        return Problem(kValidityEmptyEntry);
    // Text that is not a number converts to 0 and so also gets the too-short message, as with
    // "abc".
    if (input.validity.toInt() < kMinValidityYears)
        return Problem(kValidityShortEntry);
    bool anyName = false;
    // One non-empty name among the six is enough; if all are empty, or the list has none, the
    // check fails.
    for (const QString &name : input.names)
        anyName = anyName || !name.isEmpty();
    if (!anyName)
        return Problem(kNamesEmptyEntry);
    return Complete();
}

TVerdict TPublishValidation::CheckIdentity(const TIdentityInput &input)
{
    if (input.destination.isEmpty())
        return Problem(kDestinationEmptyEntry);
    if (!IsValidDestination(input.destination))
        return Problem(kDestinationCharacterEntry);
    // A name made only of blanks counts as empty.
    if (input.magazineName.trimmed().isEmpty())
        return Problem(kNameEmptyEntry);

    const QString &prefix = input.packagePrefix;
    if (prefix.isEmpty())
        return Problem(kPrefixEmptyEntry);
    if (prefix.contains(QLatin1Char(' ')))
        return Problem(kWithBlankEntry);
    // The prefix needs exactly two dots, none at either end and none side by side, which gives
    // three non-empty parts. "com.example.books" passes, while "com.example" and "com..books"
    // fail.
    if (prefix.count(QLatin1Char('.')) != 2 || prefix.startsWith(QLatin1Char('.')) ||
        prefix.endsWith(QLatin1Char('.')) || prefix.contains(QLatin1String("..")))
        return Problem(kPrefixFormEntry);
    // The prefix may hold no digit anywhere, while the package name may have digits after its
    // first character.
    if (HasDigit(prefix))
        return Problem(kPrefixDigitEntry);
    const TVerdict prefixParts = CheckPackageParts(prefix);
    if (!prefixParts.complete)
        return prefixParts;

    const QString &name = input.packageName;
    if (name.isEmpty())
        return Problem(kPackageEmptyEntry);
    if (name.contains(QLatin1Char(' ')))
        return Problem(kWithBlankEntry);
    // Indexing is valid because the empty name has already returned above. The name may itself be
    // dotted; each of its parts goes through the same identifier and keyword checks as the prefix.
    if (name.at(0).isDigit())
        return Problem(kPackageDigitEntry);
    const TVerdict nameParts = CheckPackageParts(name);
    if (!nameParts.complete)
        return nameParts;

    // Example: 0 and 2100000001 fail, while 1 and 2100000000 pass.
    if (input.versionCode < 1 || input.versionCode > kMaxVersionCode)
        return Problem(kVersionCodeEntry);
    if (input.versionName.isEmpty())
        return Problem(kVersionNameEmptyEntry);
    // A publisher id is demanded only when ads are chosen.
    if (input.withAds && input.publishId.isEmpty())
        return Problem(kPublisherIdEntry);
    return Complete();
}

void TPublishValidation::Require(const TVerdict &verdict)
{
    // Only the entry is consulted, so a verdict that is incomplete without a problem, such as
    // CheckStore's short password, passes without throwing.
    if (verdict.entry != 0)
        throw TError(verdict.message());
}
