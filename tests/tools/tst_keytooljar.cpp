/*
 * Tests KeyTool.jar, run through RunJavaTool, by creating, listing and checking keys with it, then
 * reading the resulting stores with the JDK's keytool and, for certificate subjects, with openssl.
 * Most cases get a new store path from NewStore, while the read-only and several failure cases
 * share one store made in initTestCase. Success and failure are judged by
 * ToolOutputReportsException on the tool's output, and the failure rows also require a nonzero
 * exit code.
 */
#include "support/requiredtool.h"
#include "support_androidfixture.h"

#include "toolchain/javatools.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace androidfixture;

// KeyTool.jar with its exact argument lists, checked with the JDK's keytool.
class TestKeyToolJar : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fTemp;
    // Incremented by NewStore, and reused as the certificate file number.
    int fCase = 0;
    // One store for the cases that only read it: key "key", password "secret12".
    QString fSharedStore;

    QString NewStore(const QString &name = QStringLiteral("store.key"))
    {
        // Each call gets a fresh folder so identical file names never collide; only the folder is
        // made, not the store.
        const QString folder = fTemp.filePath(QStringLiteral("case%1").arg(++fCase));
        QDir().mkpath(folder);
        return QDir(folder).filePath(name);
    }

    static QString KeyToolJar(const QStringList &arguments)
    {
        return RunJavaTool(QStringLiteral("KeyTool.jar"), arguments, GetToolsFolder()).output;
    }

    static QString Create(const QString &store, const QString &alias, const QString &password,
                          const QString &dname)
    {
        // Store and key share one password; the key is RSA 2048 and valid for 9125 days.
        return KeyToolJar({"-genkey", "-v", "-keystore", store, "-alias", alias, "-keyalg", "RSA",
                           "-keysize", "2048", "-validity", "9125", "-keypass", password,
                           "-storepass", password, "-dname", dname});
    }

    static QString List(const QString &store, const QString &password)
    {
        return KeyToolJar({"-list", "-keystore", store, "-storepass", password});
    }

    static QString CheckKey(const QString &store, const QString &password, const QString &alias,
                            const QString &keyPassword, const QString &newPassword)
    {
        // -new carries the new password. The rows below expect acceptance only when it equals the
        // key password and everything else is right, so the call serves as a check.
        return KeyToolJar({"-keypasswd", "-alias", alias, "-keypass", keyPassword, "-new",
                           newPassword, "-storepass", password, "-keystore", store});
    }

private slots:
    void initTestCase()
    {
        REQUIRE_ANDROID_TOOLS();
        QVERIFY(fTemp.isValid());
        UsePrivateFolders(fTemp.path());
        // Made with the JDK's keytool, not KeyTool.jar, so the read-only cases do not depend on
        // Create working.
        fSharedStore = NewStore();
        MakeKeyStore(fSharedStore, "key", "secret12");
    }

    // The store holds exactly one key under the alias, seen by keytool itself.
    void createsStoreWithOneKey_data()
    {
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("created");
        QTest::newRow("plain") << "release"
                               << "secret12" << true;
        // The values are passed as list elements, not through a shell, so every character must
        // arrive unchanged.
        QTest::newRow("password with blanks, quotes and shell characters")
            << "my key"
            << "pass \"word\" 'x' $HOME `id` \\ ;" << true;
        // The store format protects keys with ASCII passwords only: a clear
        // failure, not a store that cannot be opened again.
        QTest::newRow("non-ASCII password") << "key" << QStringLiteral("Grüße-Paßwort") << false;
    }

    void createsStoreWithOneKey()
    {
        QFETCH(QString, alias);
        QFETCH(QString, password);
        QFETCH(bool, created);
        const QString store = NewStore();
        // The name is given as blank-separated FIELD = value pairs, the form
        // convertsDistinguishedName checks.
        const QString output =
            Create(store, alias, password,
                   "CN = Anna Berg OU = Press O = Harbour L = Kiel ST = SH C = DE ");
        // True exactly when the exception report and the expected success disagree, which covers
        // both outcomes in one check.
        QVERIFY2(ToolOutputReportsException(output) != created, qPrintable(output));
        if (!created) {
            // A refused creation must leave no file behind.
            QVERIFY(!QFile::exists(store));
            return;
        }

        int code = -1;
        // The listing is read with the JDK's own keytool, so KeyTool.jar is not judged by itself.
        const QString listing =
            Run("keytool", {"-list", "-v", "-keystore", store, "-storepass", password}, &code);
        QVERIFY2(code == 0, qPrintable(listing));
        QVERIFY(listing.contains(QLatin1String("Your keystore contains 1 entry")));
        QVERIFY(listing.contains(QStringLiteral("Alias name: %1\n").arg(alias)));
        QVERIFY(listing.contains(QLatin1String("PrivateKeyEntry")));
        QVERIFY(listing.contains(QLatin1String("RSA")));
        QVERIFY(listing.contains(QLatin1String("2048-bit")));
    }

    // The blank-separated name arrives as a proper X.500 name; values keep
    // every character, empty fields are left out.
    void convertsDistinguishedName_data()
    {
        QTest::addColumn<QString>("dname");
        QTest::addColumn<QString>("subject"); // as openssl prints it (RFC 2253)
        QTest::newRow("all fields")
            << "CN = Anna Berg OU = Press O = Harbour Notes L = Kiel ST = SH C = DE "
            << "CN=Anna Berg,OU=Press,O=Harbour Notes,L=Kiel,ST=SH,C=DE";
        // Fields with nothing after the equals sign are left out of the subject.
        QTest::newRow("empty fields") << "CN = Anna OU =  O =  L = Kiel ST =  C =  "
                                      << "CN=Anna,L=Kiel";
        QTest::newRow("only a country") << "CN =  OU =  O =  L =  ST =  C = DE "
                                        << "C=DE";
        // The expected subject escapes comma, plus, quote, hash, semicolon, backslash and angle
        // brackets in the RFC 2253 way, while an equals sign inside a value stays as it is.
        QTest::newRow("commas and other special characters")
            << "CN = Berg, Anna OU = R+D O = \"Notes\" L = #1 ST = a;b=c\\d<e> C = DE "
            << "CN=Berg\\, Anna,OU=R\\+D,O=\\\"Notes\\\",L=\\#1,ST=a\\;b=c\\\\d\\<e\\>,C=DE";
        QTest::newRow("a value that says Exception")
            << "CN = Exception Handling Ltd OU =  O =  L =  ST =  C =  "
            << "CN=Exception Handling Ltd";
    }

    void convertsDistinguishedName()
    {
        QFETCH(QString, dname);
        QFETCH(QString, subject);
        // Each row needs openssl, so the check runs per row rather than in initTestCase.
        if (QStandardPaths::findExecutable("openssl").isEmpty())
            SKIP_OR_FAIL_IN_CI("openssl is needed to read the certificate");
        const QString store = NewStore();
        const QString output = Create(store, "key", "secret12", dname);
        // A success never echoes what the user typed, so a name holding the
        // failure marker cannot turn it into a failure.
        QVERIFY2(!ToolOutputReportsException(output), qPrintable(output));

        // NewStore has just incremented fCase, so each row writes its own certificate file.
        const QString certificate = fTemp.filePath(QStringLiteral("cert%1.pem").arg(fCase));
        // The exit code is not read here; a failed export shows up as a wrong subject below.
        Run("keytool", {"-exportcert", "-rfc", "-alias", "key", "-keystore", store, "-storepass",
                        "secret12", "-file", certificate});
        // -esc_msb turns off escaping of bytes with the high bit set, so any non-ASCII text prints
        // as it is.
        const QString printed = Run("openssl", {"x509", "-in", certificate, "-noout", "-subject",
                                                "-nameopt", "RFC2253,-esc_msb"});
        // trimmed drops the trailing newline from openssl's output.
        QCOMPARE(printed.trimmed(), QStringLiteral("subject=") + subject);
    }

    void listsKeys()
    {
        const QString store = NewStore();
        MakeKeyStore(store, "first", "secret12");
        // The second key is added with the JDK's keytool, so KeyTool.jar only does the listing.
        Run("keytool", {"-genkeypair", "-keystore", store, "-alias", "second", "-keyalg", "RSA",
                        "-dname", "CN=Second", "-storepass", "secret12", "-keypass", "secret12"});
        const QString output = List(store, "secret12");
        QVERIFY2(!ToolOutputReportsException(output), qPrintable(output));
        QStringList aliases;
        // A line with a comma is taken as an entry, and its alias is the text before the first
        // comma.
        for (const QString &line : output.split(QLatin1Char('\n')))
            if (line.contains(QLatin1Char(',')))
                aliases << line.left(line.indexOf(QLatin1Char(',')));
        // Sorted so the comparison does not rely on listing order.
        aliases.sort();
        QCOMPARE(aliases, QStringList({"first", "second"}));
    }

    // Stores of the older JKS format, made elsewhere, open as well.
    void readsJksStores()
    {
        const QString store = NewStore(QStringLiteral("old.jks"));
        int code = -1;
        // The store and key passwords differ here, so the next checks can tell them apart.
        Run("keytool",
            {"-genkeypair", "-storetype", "JKS", "-keystore", store, "-alias", "old", "-keyalg",
             "RSA", "-dname", "CN=Old", "-storepass", "storepw1", "-keypass", "keypass1"},
            &code);
        QCOMPARE(code, 0);
        QVERIFY(List(store, "storepw1").contains(QLatin1String("old,")));
        QVERIFY(!ToolOutputReportsException(
            CheckKey(store, "storepw1", "old", "keypass1", "keypass1")));
        // The store password is not the key password, so using it for the key must be refused.
        QVERIFY(
            ToolOutputReportsException(CheckKey(store, "storepw1", "old", "storepw1", "storepw1")));
    }

    void checksKeyPassword_data()
    {
        QTest::addColumn<QString>("storePassword");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QString>("keyPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << "secret12"
                               << "key"
                               << "secret12"
                               << "secret12" << true;
        QTest::newRow("wrong key password") << "secret12"
                                            << "key"
                                            << "secret13"
                                            << "secret13" << false;
        QTest::newRow("wrong store password") << "secret13"
                                              << "key"
                                              << "secret12"
                                              << "secret12" << false;
        QTest::newRow("unknown alias") << "secret12"
                                       << "other"
                                       << "secret12"
                                       << "secret12" << false;
        QTest::newRow("a real change is refused") << "secret12"
                                                  << "key"
                                                  << "secret12"
                                                  << "another1" << false;
    }

    void checksKeyPassword()
    {
        QFETCH(QString, storePassword);
        QFETCH(QString, alias);
        QFETCH(QString, keyPassword);
        QFETCH(QString, newPassword);
        QFETCH(bool, accepted);
        const QString store = fSharedStore;
        // Even an accepted check must not rewrite the shared store, so its bytes are compared
        // before and after.
        const QByteArray before = ReadFile(store);
        const QString output = CheckKey(store, storePassword, alias, keyPassword, newPassword);
        QCOMPARE(!ToolOutputReportsException(output), accepted);
        QCOMPARE(ReadFile(store), before);
    }

    void reportsFailures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("existingStore");
        // "@" in any argument stands for the store path; existingStore chooses between the shared
        // store and a new path with no file.
        QTest::newRow("wrong store password")
            << QStringList{"-list", "-keystore", "@", "-storepass", "wrong123"} << true;
        QTest::newRow("missing store")
            << QStringList{"-list", "-keystore", "@", "-storepass", "secret12"} << false;
        // The shared store already holds "key", so adding that alias again must fail.
        QTest::newRow("alias taken")
            << QStringList{"-genkey",  "-v",        "-keystore",
                           "@",        "-alias",    "key",
                           "-keyalg",  "RSA",       "-keysize",
                           "2048",     "-validity", "10",
                           "-keypass", "secret12",  "-storepass",
                           "secret12", "-dname",    "CN = a OU =  O =  L =  ST =  C =  "}
            << true;
        // A new store with the three-character password abc.
        QTest::newRow("password too short")
            << QStringList{"-genkey",  "-v",        "-keystore",
                           "@",        "-alias",    "key",
                           "-keyalg",  "RSA",       "-keysize",
                           "2048",     "-validity", "10",
                           "-keypass", "abc",       "-storepass",
                           "abc",      "-dname",    "CN = a OU =  O =  L =  ST =  C =  "}
            << false;
        // The usual comma-separated name is refused; only the blank-separated form is accepted.
        QTest::newRow("name not in the expected form")
            << QStringList{"-genkey",   "-v",      "-keystore", "@",        "-alias",
                           "key",       "-keyalg", "RSA",       "-keysize", "2048",
                           "-validity", "10",      "-keypass",  "secret12", "-storepass",
                           "secret12",  "-dname",  "CN=a, O=b"}
            << false;
        QTest::newRow("unknown command") << QStringList{"-delete", "-keystore", "@"} << true;
        QTest::newRow("option without value")
            << QStringList{"-list", "-keystore", "@", "-storepass"} << true;
        QTest::newRow("unexpected option")
            << QStringList{"-list", "-keystore", "@", "-storepass", "secret12", "-rfc", "x"}
            << true;
        QTest::newRow("no arguments") << QStringList{} << true;
        // Reads the password from an environment variable the test expects to be unset.
        QTest::newRow("password variable not set")
            << QStringList{"-list", "-keystore", "@", "-storepass:env", "VELLUMET_TEST_UNSET"}
            << true;
        // Giving both -storepass and -storepass:env must fail.
        QTest::newRow("password given twice")
            << QStringList{"-list",          "-keystore",          "@", "-storepass", "secret12",
                           "-storepass:env", "VELLUMET_TEST_UNSET"}
            << true;
    }

    void reportsFailures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, existingStore);
        const QString store = existingStore ? fSharedStore : NewStore();
        // replaceInStrings replaces "@" wherever it occurs in each argument.
        arguments.replaceInStrings(QStringLiteral("@"), store);
        const TJavaToolRun run =
            RunJavaTool(QStringLiteral("KeyTool.jar"), arguments, GetToolsFolder());
        QVERIFY2(ToolOutputReportsException(run.output), qPrintable(run.output));
        // A failure must also end with a nonzero exit code, not only a message.
        QVERIFY(run.exitCode != 0);
    }
};

QTEST_MAIN(TestKeyToolJar)
#include "tst_keytooljar.moc"
