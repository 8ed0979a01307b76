/*
 * Checks the app identity in the user settings rule by rule and throws a TError at the first rule
 * broken, so the order of the checks decides which message the user sees. The prefix loses its
 * blanks before it is judged; the package name keeps them and is refused for them.
 */
#include "publish/identitycheck.h"

#include "persist/messagetable.h"
#include "persist/user.h"
#include "toolchain/apperror.h"

namespace {

const int kWithBlankEntry = 90;
const int kPrefixFormEntry = 91;
const int kPrefixEmptyEntry = 92;
const int kPrefixDigitEntry = 107;
const int kNameEmptyEntry = 114;
const int kPackageEmptyEntry = 115;
const int kPackageDigitEntry = 118;
const int kVersionNameEmptyEntry = 82;
const int kPublisherIdEntry = 78;
const int kVersionCodeEntry = 170;
const int kPackageCharactersEntry = 171;

// Without wording only the message table entry is formatted; with wording the entry goes through
// FormatMessageOr with no arguments and that wording.
[[noreturn]] void Refuse(int entry, const QString &wording = QString())
{
    throw TError(wording.isEmpty() ? FormatMessage(entry) : FormatMessageOr(entry, {}, wording));
}

bool HasDigit(const QString &text)
{
    for (const QChar c : text) {
        if (c.isDigit())
            return true;
    }
    return false;
}

// What a part of a Java package name may hold: the package manager refuses
// anything else, such as "/", quotes or letters outside ASCII.
bool IsPackageCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

// Parts separated by single dots, none empty or starting with a digit.
bool IsPackageName(const QString &text)
{
    // Splitting keeps empty parts, so "a..b", ".a" or "a." yields an empty part and fails; a text
    // without dots is one part, so "app" passes.
    for (const QString &part : text.split(QLatin1Char('.'))) {
        if (part.isEmpty() || part.at(0).isDigit())
            return false;
        for (const QChar c : part) {
            if (!IsPackageCharacter(c))
                return false;
        }
    }
    return true;
}

} // namespace

void ValidateIdentity(const TUser &user, bool withAds)
{
    const QString packageCharacters =
        QStringLiteral("The package prefix and the package name may only contain the letters a "
                       "to z and A to Z, digits, \"_\" and the dots of the prefix.");
    const QString prefix = QString(user.PackagePrefix).remove(QLatin1Char(' '));
    if (user.ApplicationName.trimmed().isEmpty())
        Refuse(kNameEmptyEntry);
    if (prefix.isEmpty())
        Refuse(kPrefixEmptyEntry);
    // Exactly three parts are required: "com.shop.app" passes, while "com.app" or "com..app" is
    // refused here, before any digit or character check.
    if (prefix.count(QLatin1Char('.')) != 2 || prefix.startsWith(QLatin1Char('.')) ||
        prefix.endsWith(QLatin1Char('.')) || prefix.contains(QLatin1String("..")))
        Refuse(kPrefixFormEntry);
    // Any digit in the prefix is refused, not only a leading one: "com.shop2.app" stops here.
    if (HasDigit(prefix))
        Refuse(kPrefixDigitEntry);
    if (!IsPackageName(prefix))
        Refuse(kPackageCharactersEntry, packageCharacters);
    if (user.packageName.isEmpty())
        Refuse(kPackageEmptyEntry);
    // A blank is refused outright here, so the character check below never sees one; the empty
    // check above makes at(0) below safe.
    if (user.packageName.contains(QLatin1Char(' ')))
        Refuse(kWithBlankEntry);
    if (user.packageName.at(0).isDigit())
        Refuse(kPackageDigitEntry);
    if (!IsPackageName(user.packageName))
        Refuse(kPackageCharactersEntry, packageCharacters);
    // Example: 0 and 2100000001 are refused, while 1 and 2100000000 pass.
    if (user.VersionCode < 1 || user.VersionCode > kMaxVersionCode)
        Refuse(kVersionCodeEntry,
               QStringLiteral("The version code must be a whole number from 1 to %1.")
                   .arg(kMaxVersionCode));
    if (user.VersionName.isEmpty())
        Refuse(kVersionNameEmptyEntry);
    if (withAds && user.admobPublishId.isEmpty())
        Refuse(kPublisherIdEntry);
}
