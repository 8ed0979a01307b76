#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The highest version code the app stores accept.
const int kMaxVersionCode = 2100000000;

// The icons page: the three picture files and whether the thumbnail is a
// file of the user's own (rather than made from the cover, or none).
struct TIconInput
{
    QString loadingIcon;
    QString applicationIcon;
    QString thumbnailIcon;
    bool ownThumbnail = false;
};

// An existing key store and its password, or the choice to make a new one.
struct TStoreInput
{
    bool useExisting = true;
    QString location;
    QString password;
};

// A key of an existing store.
struct TKeyInput
{
    QString alias;
    QString password;
};

// A new key store with one key. validity is the text as typed; names are
// the six parts of the owner's name (CN, OU, O, L, ST, C).
struct TNewKeyInput
{
    QString location;
    QString password;
    QString confirmation;
    QString validity;
    QStringList names;
};

// What identifies the app and where it goes.
struct TIdentityInput
{
    QString destination;
    QString magazineName;
    QString packagePrefix;
    QString packageName;
    int versionCode = 1;
    QString versionName;
    bool withAds = false;
    QString publishId;
};

// The judgement of one input: the first problem to tell the user (a
// message-table entry with its arguments, 0 for none) and whether a build
// may go on with it. An input can be incomplete without a problem worth
// saying, such as a password still being typed.
struct TVerdict
{
    int entry = 0;
    QVariantList arguments;
    bool complete = false;

    // The entry's text; empty when there is no problem.
    QString message() const;
};

// The rules a build's inputs must keep, shared by the publish wizard (which
// judges each page as the user types) and the headless commands (which
// judge their options before they make a key or build).
class TPublishValidation
{
public:
    static TVerdict CheckIcons(const TIconInput &input);
    static TVerdict CheckStore(const TStoreInput &input);
    static TVerdict CheckKey(const TKeyInput &input);
    static TVerdict CheckNewKey(const TNewKeyInput &input);
    static TVerdict CheckIdentity(const TIdentityInput &input);

    // Throws TError with the verdict's message when it names a problem.
    static void Require(const TVerdict &verdict);

    // A destination holds none of " * < > ? | and nothing outside ASCII.
    static bool IsValidDestination(const QString &path);
    // Whether the word is one of Java's reserved words, which no part of a
    // package name may be.
    static bool IsJavaKeyword(const QString &word);
};
