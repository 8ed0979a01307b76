/*
 * Tests TKeyTool, which creates Java key stores and lists or validates their keys by running
 * KeyTool.jar through the configured Java command. Results are checked against listings from the
 * JDK's own keytool, parsed in English so that their labels and dates have a known form. User
 * folders are redirected into a temporary folder. One store with an awkward password is created in
 * initTestCase and shared by several tests, while other tests make fresh stores in numbered
 * subfolders. init resets the Java command before each test, because javaMissing points it at a
 * missing program.
 */
#include "support/requiredtool.h"
#include "support_androidfixture.h"

#include "publish/keytool.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/javatools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace androidfixture;

// Signing keys through KeyTool.jar, checked with the JDK's keytool.
class TestKeyTool : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fTemp;
    // A counter for NewFolder, so each call gets a new case folder: case1/, case2/, and so on.
    int fCase = 0;
    // Made once: a store holding one key, with a password that needs care
    // on any command line.
    QString fStore;
    const QString fPassword = QStringLiteral("my \"secret\" pass $HOME 'x'");

    QString NewFolder()
    {
        // The trailing slash lets callers append a file name directly.
        const QString folder = fTemp.filePath(QStringLiteral("case%1/").arg(++fCase));
        QDir().mkpath(folder);
        return folder;
    }

    static QString KeytoolListing(const QString &store, const QString &password)
    {
        // The JVM options force an English, US locale, so the "Alias name:", "Owner:" and "Valid
        // from:" labels and the month names match the patterns used here.
        return Run("keytool", {"-J-Duser.language=en", "-J-Duser.country=US", "-list", "-v",
                               "-keystore", store, "-storepass", password});
    }

    // Days between the certificate's first and last valid day.
    static qint64 ValidityDays(const QString &listing)
    {
        // The captures skip the weekday and time zone words and keep month, day, time and year.
        // These are joined again in the "MMM d HH:mm:ss yyyy" form that QDateTime can parse.
        static const QRegularExpression dates(
            QStringLiteral("Valid from: \\w+ (\\w+ \\d+ [\\d:]+) \\w+ (\\d+) until: \\w+ (\\w+ "
                           "\\d+ [\\d:]+) \\w+ (\\d+)"));
        const QRegularExpressionMatch match = dates.match(listing);
        // Returns -1 when the listing has no validity line, which never equals an expected day
        // count.
        if (!match.hasMatch())
            return -1;
        const QString format = QStringLiteral("MMM d HH:mm:ss yyyy");
        const QDateTime from =
            QDateTime::fromString(match.captured(1) + ' ' + match.captured(2), format);
        const QDateTime until =
            QDateTime::fromString(match.captured(3) + ' ' + match.captured(4), format);
        return from.daysTo(until);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_ANDROID_TOOLS();
        QVERIFY(fTemp.isValid());
        // From here on, the per-user data folder lies inside fTemp. createsKeysFolder checks this.
        UsePrivateFolders(fTemp.path());
        TKeyTool tool;
        tool.setKeyPath(tool.keyRootPath() + "default.key");
        tool.setKeyPassword(fPassword);
        tool.setCreatorName("Anna Berg");
        tool.CreateKey();
        // The store is saved under the name "default.key", and its key alias, "default", is what
        // validatesPasswords and createKeyReportsToolOutput rely on.
        fStore = tool.KeyPath();
    }

    // Runs before every test and undoes the bad Java command that javaMissing sets.
    void init() { SetJavaJarCommand(QStringLiteral("java")); }

    // The default home of stores is made below the per-user data folder.
    void createsKeysFolder()
    {
        TKeyTool tool;
        QCOMPARE(tool.keyRootPath(), GetUserDataFolder() + "Keys" + QDir::separator());
        QVERIFY(tool.keyRootPath().startsWith(fTemp.path()));
        QVERIFY(QDir(tool.keyRootPath()).exists());
        // A new tool starts with a validity of 25 years.
        QCOMPARE(tool.Validity(), 25);
    }

    // Labels always present, empty values behind them, a blank at the end.
    void distinguishedNameForm()
    {
        // Every label is followed by " = ", its value and a blank. An empty value therefore leaves
        // two blanks, as in "OU =  O", and the comma in the organisation is kept unquoted.
        QCOMPARE(TKeyTool::DistinguishedName("Anna Berg", "", "Harbour, Ltd", "", "", "DE"),
                 QStringLiteral("CN = Anna Berg OU =  O = Harbour, Ltd L =  ST =  C = DE "));
    }

    void createsKey_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("validityYears");
        // The owner column shows that keytool lists only the fields that are not empty, in the
        // order CN, OU, O, L, ST, C.
        QTest::addColumn<QStringList>("fields"); // CN, OU, O, L, ST, C
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<qint64>("days");
        // The expected days are the years times 365, so no leap days are counted: 25 × 365 = 9125,
        // 1 × 365 = 365 and 2 × 365 = 730.
        QTest::newRow("default validity, all fields")
            << "Release.KEY" << 25
            << QStringList{"Anna Berg", "Press", "Harbour", "Kiel", "SH", "DE"} << "release"
            << "CN=Anna Berg, OU=Press, O=Harbour, L=Kiel, ST=SH, C=DE" << qint64(9125);
        // The rows show how the alias is derived from the file name: it is lowercased and the last
        // extension is dropped, while inner dots and blanks are kept, as in "My.Store.key"
        // becoming "my.store".
        QTest::newRow("dots in the name, empty fields")
            << "My.Store.key" << 1 << QStringList{"Anna", "", "Harbour", "", "", "DE"} << "my.store"
            << "CN=Anna, O=Harbour, C=DE" << qint64(365);
        QTest::newRow("blanks in the file name")
            << "Harbour Notes 2.key" << 2 << QStringList{"", "", "", "Kiel", "", ""}
            << "harbour notes 2"
            << "L=Kiel" << qint64(730);
    }

    void createsKey()
    {
        QFETCH(QString, fileName);
        QFETCH(int, validityYears);
        QFETCH(QStringList, fields);
        QFETCH(QString, alias);
        QFETCH(QString, owner);
        QFETCH(qint64, days);
        TKeyTool tool;
        tool.setKeyPath(NewFolder() + fileName);
        tool.setKeyPassword("secret12");
        tool.setValidity(validityYears);
        tool.setCreatorName(fields.at(0));
        tool.setOrganizationalUnit(fields.at(1));
        tool.setOrganizational(fields.at(2));
        tool.setCityOrLocality(fields.at(3));
        tool.setStateOrProvince(fields.at(4));
        tool.setCountryCode(fields.at(5));
        tool.CreateKey();
        QCOMPARE(tool.KeyName(), alias);

        const QString listing = KeytoolListing(tool.KeyPath(), "secret12");
        // A new store must hold exactly the one key just created.
        QVERIFY2(listing.contains("Your keystore contains 1 entry"), qPrintable(listing));
        QVERIFY(listing.contains(QStringLiteral("Alias name: %1\n").arg(alias)));
        QVERIFY2(listing.contains(QStringLiteral("Owner: %1\n").arg(owner)), qPrintable(listing));
        QCOMPARE(ValidityDays(listing), days);
    }

    void createKeyReportsToolOutput()
    {
        TKeyTool tool;
        // This is the shared store, so the alias derived from its file name, "default", already
        // exists there.
        tool.setKeyPath(fStore); // its alias is taken already
        tool.setKeyPassword(fPassword);
        tool.setCreatorName("Anna");
        try {
            tool.CreateKey();
            QFAIL("a second key under the same alias was accepted");
        } catch (const TError &error) {
            // The error message carries the tool's own output, which names the Java exception.
            QVERIFY2(error.message().contains("Exception"), qPrintable(error.message()));
        }
    }

    void listsKeys()
    {
        TKeyTool tool;
        const QString store = NewFolder() + "two.key";
        MakeKeyStore(store, "first", "secret12");
        // The second key is added with the JDK keytool directly, so listing does not depend on
        // keys made by TKeyTool.
        Run("keytool", {"-genkeypair", "-keystore", store, "-alias", "second", "-keyalg", "RSA",
                        "-dname", "CN=Second", "-storepass", "secret12", "-keypass", "secret12"});
        // A list with an existing entry checks that GetKeyList appends aliases instead of clearing
        // the list.
        QStringList keys{"kept"};
        tool.GetKeyList(store, "secret12", &keys);
        QCOMPARE(keys.size(), 3);
        QCOMPARE(keys.first(), QStringLiteral("kept"));
        // Compared as a set, because the order of aliases in the listing is not fixed.
        QCOMPARE(QSet<QString>(keys.begin() + 1, keys.end()), QSet<QString>({"first", "second"}));
        // Appended again, not replaced.
        tool.GetKeyList(store, "secret12", &keys);
        // The second call appends the same two aliases in the same order as the first.
        QCOMPARE(keys.mid(3), keys.mid(1, 2));
        // A null target is passed to check that the call still returns normally.
        tool.GetKeyList(store, "secret12", nullptr);

        // An error text is no list of aliases.
        QStringList none;
        tool.GetKeyList(store, "wrong-password", &none);
        tool.GetKeyList(store + "-missing", "secret12", &none);
        // A wrong password or a missing store leaves the list untouched, without adding any error
        // text to it.
        QCOMPARE(none, QStringList());
    }

    void validatesPasswords_data()
    {
        QTest::addColumn<QString>("storePassword");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("keyPassword");
        QTest::addColumn<bool>("storeValid");
        QTest::addColumn<bool>("keyValid");
        // This must stay equal to fPassword, because the rows are checked against the shared
        // store.
        const QString right = QStringLiteral("my \"secret\" pass $HOME 'x'");
        QTest::newRow("right") << right << "default" << right << true << true;
        QTest::newRow("wrong store password") << "my secret pass"
                                              << "default" << right << false << false;
        // With the wrong key password the store still opens, so only key validation answers false.
        QTest::newRow("wrong key password") << right << "default"
                                            << "my" << true << false;
        QTest::newRow("unknown alias") << right << "other" << right << true << false;
    }

    // Wrong passwords answer false, never an error.
    void validatesPasswords()
    {
        QFETCH(QString, storePassword);
        QFETCH(QString, alias);
        QFETCH(QString, keyPassword);
        QFETCH(bool, storeValid);
        QFETCH(bool, keyValid);
        TKeyTool tool;
        QCOMPARE(tool.ValidateStorePassword(fStore, storePassword), storeValid);
        QCOMPARE(tool.ValidateKeyPassword(fStore, storePassword, alias, keyPassword), keyValid);
        QStringList keys;
        tool.GetKeyList(fStore, storePassword, &keys);
        // Only a store password that opens the store yields the single alias "default".
        QCOMPARE(keys, storeValid ? QStringList{"default"} : QStringList());
    }

    void missingStoreIsNotValid()
    {
        TKeyTool tool;
        // A missing store answers false, just like a wrong password, instead of throwing.
        QVERIFY(!tool.ValidateStorePassword(fTemp.filePath("none.key"), "secret12"));
        QVERIFY(!tool.ValidateKeyPassword(fTemp.filePath("none.key"), "secret12", "a", "secret12"));
    }

    // A Java that cannot be started is an error in every operation.
    void javaMissing()
    {
        // The command points to a file that does not exist in the temporary folder. init restores
        // "java" before the next test.
        SetJavaJarCommand(fTemp.filePath("no-java"));
        TKeyTool tool;
        tool.setKeyPath(NewFolder() + "x.key");
        tool.setKeyPassword("secret12");
        QStringList keys;
        // Unlike wrong passwords, which answer false, a Java program that cannot start is reported
        // as TError by every call.
        QVERIFY_THROWS_EXCEPTION(TError, tool.CreateKey());
        QVERIFY_THROWS_EXCEPTION(TError, tool.GetKeyList(fStore, fPassword, &keys));
        QVERIFY_THROWS_EXCEPTION(TError, tool.ValidateStorePassword(fStore, fPassword));
        QVERIFY_THROWS_EXCEPTION(TError,
                                 tool.ValidateKeyPassword(fStore, fPassword, "default", fPassword));
    }
};

QTEST_MAIN(TestKeyTool)
#include "tst_keytool.moc"
