/*
 * Runs the publish checks of TPublishValidation against table-driven cases for identity, icons,
 * existing key store, key choice and new key, and compares each TVerdict's entry number and
 * complete flag with the row. initTestCase fills the message table so that each entry's text names
 * its own number, which lets identity() confirm through Require that the thrown TError carries
 * that entry. Each identity row starts from one fully valid input and changes a single field, so
 * the expected entry belongs to the first rule that field breaks. A one-byte file in a temporary
 * folder stands for any existing file the icon, store and new-key checks look for. cleanupTestCase
 * empties the table again.
 */
#include "persist/messagetable.h"
#include "publish/publishvalidation.h"
#include "toolchain/apperror.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The rules the publish wizard and the headless commands share, each
// refused with its own message, first problem first.
class TestPublishValidation : public QObject
{
    Q_OBJECT

private:
    // Temporary folder that holds picture.png. It is removed when the test object is destroyed.
    QTemporaryDir fDir;
    // Path of the one-byte file written in initTestCase. The icon, store and new-key rows use it
    // as a file that exists.
    QString fFile;

    // An input that passes every identity rule. The "valid" row expects 0 from it unchanged, so
    // every other row can blame the one field it alters.
    static TIdentityInput ValidIdentity()
    {
        TIdentityInput input;
        input.destination = "/home/ada/Applications/Harbour Notes.apk";
        input.magazineName = "Harbour Notes";
        input.packagePrefix = "com.korvane.magazine";
        input.packageName = "harbournotes";
        input.versionCode = 7;
        input.versionName = "1.7";
        return input;
    }

private slots:
    // The loop covers entries 30 to 209, which includes every entry any row expects, from 36 up to
    // 200.
    void initTestCase()
    {
        // Each entry names itself, so the message tells which rule refused.
        for (int entry = 30; entry < 210; ++entry)
            SetMessageTableEntry(entry, QStringLiteral("entry %1").arg(entry));
        // The data functions run after initTestCase, so this file already exists when they build
        // their rows from the same path.
        fFile = fDir.filePath("picture.png");
        QFile file(fFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte is enough because only existence is checked. The QFile closes the file when it
        // goes out of scope.
        file.write("x");
    }

    // Empties the message table once every case has run.
    void cleanupTestCase() { ClearMessageTable(); }

    // Columns: which field to change, its new value, and the entry that must refuse it. The value
    // arrives as text even for the version code, and identity() converts it.
    void identity_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("refusedBy"); // 0: accepted

        // An empty field name matches no branch in identity(), so the valid input goes through
        // unchanged.
        QTest::newRow("valid") << ""
                               << "" << 0;
        QTest::newRow("destination empty") << "destination"
                                           << "" << 44;
        // A star and a non-ASCII letter in the destination both get 138. Backslashes and a drive
        // colon are accepted, so Windows-style paths pass this rule.
        QTest::newRow("destination with a star") << "destination"
                                                 << "/tmp/a*.apk" << 138;
        QTest::newRow("destination with a non-ASCII letter")
            << "destination" << QString::fromUtf8("/tmp/H\u00e4fen.apk") << 138;
        QTest::newRow("destination with backslash and colon") << "destination"
                                                              << "C:\\a\\b.apk" << 0;
        // A name made only of blanks is refused with 114, the same as no name.
        QTest::newRow("blank name") << "name"
                                    << "  " << 114;
        QTest::newRow("prefix empty") << "prefix"
                                      << "" << 92;
        // A blank inside the prefix gets 90, the same entry as a blank in the package name. This
        // check comes before the part-count rule.
        QTest::newRow("prefix with a blank") << "prefix"
                                             << "com.korvane .magazine" << 90;
        // Fewer than three non-empty dotted parts give 91. This covers two parts, an empty part
        // between two dots, and a leading dot.
        QTest::newRow("prefix of two parts") << "prefix"
                                             << "com.korvane" << 91;
        QTest::newRow("prefix with two dots in a row") << "prefix"
                                                       << "com..magazine" << 91;
        QTest::newRow("prefix starting with a dot") << "prefix"
                                                    << ".com.korvane" << 91;
        // A digit anywhere in the prefix is refused with 107. A package name that merely ends in a
        // digit is accepted, so the prefix rule is the stricter one.
        QTest::newRow("prefix with a digit") << "prefix"
                                             << "com.korvane2.magazine" << 107;
        // A slash, a quote and a non-ASCII letter all get 171, the same entry the package name
        // uses for characters it refuses.
        QTest::newRow("prefix with a slash") << "prefix"
                                             << "com.korv/ane.magazine" << 171;
        QTest::newRow("prefix with a quote") << "prefix"
                                             << "com.korv\"ane.magazine" << 171;
        QTest::newRow("prefix with a non-ASCII letter")
            << "prefix" << QString::fromUtf8("com.k\u00f6rvane.magazine") << 171;
        // The keyword rule is applied to each dotted part, so the middle part "new" alone triggers
        // 200.
        QTest::newRow("prefix with a keyword") << "prefix"
                                               << "com.new.magazine" << 200;
        // Underscores are allowed at the start or end of a part.
        QTest::newRow("prefix with underscore parts") << "prefix"
                                                      << "com._korvane.magazine_" << 0;
        // An empty package name gets 115. A leading digit on the whole name gets 118, while a
        // digit at the start of a later part gets the general 171.
        QTest::newRow("package name empty") << "package"
                                            << "" << 115;
        QTest::newRow("package name with a blank") << "package"
                                                   << "harbour notes" << 90;
        QTest::newRow("package name starting with a digit") << "package"
                                                            << "1magazine" << 118;
        QTest::newRow("package name ending in a digit") << "package"
                                                        << "magazine1" << 0;
        QTest::newRow("package name with underscore") << "package"
                                                      << "harbour_notes" << 0;
        // The package name may itself contain dots, and each part is then checked on its own.
        QTest::newRow("package name of two parts") << "package"
                                                   << "harbour.notes" << 0;
        QTest::newRow("package name with a slash") << "package"
                                                   << "harbour/notes" << 171;
        QTest::newRow("package name with a hyphen") << "package"
                                                    << "harbour-notes" << 171;
        // An empty part or a trailing dot gets 171 here. The same shape in the prefix gets 91.
        QTest::newRow("package name with two dots") << "package"
                                                    << "harbour..notes" << 171;
        QTest::newRow("package name ending in a dot") << "package"
                                                      << "harbour." << 171;
        QTest::newRow("package name with a part starting with a digit") << "package"
                                                                        << "harbour.2notes" << 171;
        QTest::newRow("package name with a non-ASCII letter")
            << "package" << QString::fromUtf8("h\u00e4fen") << 171;
        // Keywords in any part, literals such as true, and a lone underscore all get 200. "Class"
        // is accepted, so keywords are matched with case.
        QTest::newRow("package name a keyword") << "package"
                                                << "class" << 200;
        QTest::newRow("package name with a keyword part") << "package"
                                                          << "harbour.int" << 200;
        QTest::newRow("package name a literal") << "package"
                                                << "true" << 200;
        QTest::newRow("package name only underscore") << "package"
                                                      << "_" << 200;
        QTest::newRow("package name a keyword in capitals") << "package"
                                                            << "Class" << 0;
        // 0 is refused and 1 accepted. At the top end 2100000000 passes and 2100000001 gets 170.
        // Both fit below the int maximum of 2147483647, so the int() cast in identity() keeps them
        // exact.
        QTest::newRow("version code 0") << "code"
                                        << "0" << 170;
        QTest::newRow("version code 1") << "code"
                                        << "1" << 0;
        QTest::newRow("version code at the stores' limit") << "code"
                                                           << "2100000000" << 0;
        QTest::newRow("version code beyond the stores' limit") << "code"
                                                               << "2100000001" << 170;
        // An empty version name gets 82.
        QTest::newRow("version name empty") << "version"
                                            << "" << 82;
        // The publisher id is only checked when ads are on. An empty id then gets 78, and any
        // non-empty id such as "pub-4711" passes.
        QTest::newRow("ads without publisher id") << "ads"
                                                  << "" << 78;
        QTest::newRow("ads with publisher id") << "ads"
                                               << "pub-4711" << 0;
    }

    // Applies the row's change to the valid input, then checks the verdict twice. It checks entry
    // and complete directly, and checks that Require throws exactly when the row expects a
    // refusal.
    void identity()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, refusedBy);
        TIdentityInput input = ValidIdentity();
        // Each field name maps to one member. An unknown or empty name leaves the input as
        // ValidIdentity built it.
        if (field == "destination")
            input.destination = value;
        else if (field == "name")
            input.magazineName = value;
        else if (field == "prefix")
            input.packagePrefix = value;
        else if (field == "package")
            input.packageName = value;
        else if (field == "code")
            input.versionCode = int(value.toLongLong());
        else if (field == "version")
            input.versionName = value;
        else if (field == "ads") {
            // withAds is set only for the ads rows, so every other row is checked without ads.
            input.withAds = true;
            input.publishId = value;
        }
        const TVerdict verdict = TPublishValidation::CheckIdentity(input);
        QCOMPARE(verdict.entry, refusedBy);
        // complete must be true exactly when no entry refused the input.
        QCOMPARE(verdict.complete, refusedBy == 0);
        try {
            // If Require returns, the following QCOMPARE fails for any refused row. If it throws,
            // the message must start with the text initTestCase gave that entry, for example
            // "entry 138".
            TPublishValidation::Require(verdict);
            QCOMPARE(0, refusedBy);
        } catch (const TError &error) {
            QVERIFY(error.message().startsWith(QStringLiteral("entry %1").arg(refusedBy)));
        }
    }

    // Checks that the keyword refusal puts the offending part into the message through the %s of
    // entry 200.
    void keywordNamedInMessage()
    {
        SetMessageTableEntry(200, "The word \"%s\" is reserved.");
        TIdentityInput input = ValidIdentity();
        // Only the second part, switch, is a keyword, so it is the word that must fill the
        // placeholder.
        input.packageName = "harbour.switch";
        QCOMPARE(TPublishValidation::CheckIdentity(input).message(),
                 QString("The word \"switch\" is reserved."));
        // With the entry's text emptied, the message must still quote the word. The check
        // therefore does not rely on the table alone for this message.
        SetMessageTableEntry(200, "");
        QVERIFY(TPublishValidation::CheckIdentity(input).message().contains("\"switch\""));
        // Puts back the text initTestCase gave entry 200.
        SetMessageTableEntry(200, "entry 200");
    }

    // Columns: loading icon, application icon, whether an own thumbnail is used, the thumbnail
    // path, and the expected entry.
    void icons_data()
    {
        QTest::addColumn<QString>("loading");
        QTest::addColumn<QString>("application");
        QTest::addColumn<bool>("ownThumbnail");
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<int>("entry");

        // none.png is never created, so it stands for a path that names no file.
        const QString file = fDir.filePath("picture.png");
        const QString none = fDir.filePath("none.png");
        QTest::newRow("all there") << file << file << false << "" << 0;
        // The loading icon is checked first. With both icons empty, 108 is reported rather than
        // 109.
        QTest::newRow("loading empty") << ""
                                       << "" << false << "" << 108;
        // A missing file gets a different entry from an empty path: 111 against 108 for the
        // loading icon, and 112 against 109 for the application icon.
        QTest::newRow("loading missing") << none << "" << false << "" << 111;
        QTest::newRow("application empty") << file << "" << false << "" << 109;
        QTest::newRow("application missing") << file << none << false << "" << 112;
        // The thumbnail path is only checked when ownThumbnail is true. The rows with false leave
        // it empty and still pass.
        QTest::newRow("own thumbnail empty") << file << file << true << "" << 110;
        QTest::newRow("own thumbnail missing") << file << file << true << none << 113;
        QTest::newRow("own thumbnail there") << file << file << true << file << 0;
        // A folder in place of the loading icon is refused as a missing file, so the check asks
        // for a file, not just an existing path.
        QTest::newRow("a folder is no icon") << fDir.path() << file << false << "" << 111;
    }

    void icons()
    {
        QFETCH(QString, loading);
        QFETCH(QString, application);
        QFETCH(bool, ownThumbnail);
        QFETCH(QString, thumbnail);
        QFETCH(int, entry);
        // The braced list gives loading, application, thumbnail and the own-thumbnail flag in that
        // order.
        const TVerdict verdict =
            TPublishValidation::CheckIcons({loading, application, thumbnail, ownThumbnail});
        QCOMPARE(verdict.entry, entry);
        QCOMPARE(verdict.complete, entry == 0);
    }

    // This table carries its own complete column, because for stores the entry and the complete
    // flag can disagree.
    void store_data()
    {
        QTest::addColumn<bool>("useExisting");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("complete");

        const QString file = fDir.filePath("picture.png");
        // For a new store the location and password are not checked, so empty values pass.
        QTest::newRow("new store") << false << ""
                                   << "" << 0 << true;
        QTest::newRow("location empty") << true << ""
                                        << "secret" << 36 << false;
        // A location that does not exist gets 37 before the empty password is looked at.
        QTest::newRow("location missing, no password")
            << true << fDir.filePath("x.key") << "" << 37 << false;
        QTest::newRow("password empty") << true << file << "" << 39 << false;
        // Five characters give entry 0 but not complete, so the wizard cannot go on and shows no
        // message. Six characters are complete.
        QTest::newRow("password of 5 characters: silent") << true << file << "12345" << 0 << false;
        QTest::newRow("password of 6 characters") << true << file << "123456" << 0 << true;
    }

    void store()
    {
        QFETCH(bool, useExisting);
        QFETCH(QString, location);
        QFETCH(QString, password);
        QFETCH(int, entry);
        QFETCH(bool, complete);
        const TVerdict verdict = TPublishValidation::CheckStore({useExisting, location, password});
        QCOMPARE(verdict.entry, entry);
        QCOMPARE(verdict.complete, complete);
    }

    void key_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("entry");

        QTest::newRow("both") << "harbour"
                              << "secret" << 0;
        // The password is checked before the alias, so with neither given the row expects 42, not
        // 49.
        QTest::newRow("password empty") << "harbour"
                                        << "" << 42;
        QTest::newRow("no key to pick") << ""
                                        << "secret" << 49;
        QTest::newRow("neither: the password is asked for") << ""
                                                            << "" << 42;
    }

    void key()
    {
        QFETCH(QString, alias);
        QFETCH(QString, password);
        QFETCH(int, entry);
        const TVerdict verdict = TPublishValidation::CheckKey({alias, password});
        QCOMPARE(verdict.entry, entry);
        QCOMPARE(verdict.complete, entry == 0);
    }

    void newKey_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("validity");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");

        // fresh names no file, while taken is the existing picture.png. A new key may not
        // overwrite a file, so taken gets 38.
        const QString fresh = fDir.filePath("new.key");
        const QString taken = fDir.filePath("picture.png");
        QTest::newRow("complete") << fresh << "secret"
                                  << "secret"
                                  << "25"
                                  << "Ada" << 0;
        QTest::newRow("location empty") << ""
                                        << "secret"
                                        << "secret"
                                        << "25"
                                        << "Ada" << 36;
        QTest::newRow("location taken") << taken << "secret"
                                        << "secret"
                                        << "25"
                                        << "Ada" << 38;
        QTest::newRow("password empty") << fresh << ""
                                        << ""
                                        << "25"
                                        << "Ada" << 39;
        // For a new key a short password gets 40, unlike the silent verdict of the store check.
        // The confirmation is compared with case, so "secreT" gets 41.
        QTest::newRow("password short") << fresh << "12345"
                                        << "12345"
                                        << "25"
                                        << "Ada" << 40;
        QTest::newRow("confirmation differs") << fresh << "secret"
                                              << "secreT"
                                              << "25"
                                              << "Ada" << 41;
        // Validity must be a number of at least 25. Empty gets 46, while 24 and "x" both get 47.
        QTest::newRow("validity empty") << fresh << "secret"
                                        << "secret"
                                        << ""
                                        << "Ada" << 46;
        QTest::newRow("validity 24") << fresh << "secret"
                                     << "secret"
                                     << "24"
                                     << "Ada" << 47;
        QTest::newRow("validity not a number") << fresh << "secret"
                                               << "secret"
                                               << "x"
                                               << "Ada" << 47;
        // With all six name slots empty the check gets 48.
        QTest::newRow("no name at all") << fresh << "secret"
                                        << "secret"
                                        << "25"
                                        << "" << 48;
    }

    void newKey()
    {
        QFETCH(QString, location);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, validity);
        QFETCH(QString, name);
        QFETCH(int, entry);
        // All six name slots start empty, so only the one set below decides the name rule.
        TNewKeyInput input{location, password, confirmation, validity, {"", "", "", "", "", ""}};
        input.names[5] = name; // the country code alone is enough
        const TVerdict verdict = TPublishValidation::CheckNewKey(input);
        QCOMPARE(verdict.entry, entry);
        QCOMPARE(verdict.complete, entry == 0);
    }
};

// QTEST_MAIN supplies main and runs the private slots in the order they are declared.
QTEST_MAIN(TestPublishValidation)
#include "tst_publishvalidation.moc"
