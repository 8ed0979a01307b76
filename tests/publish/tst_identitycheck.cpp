/*
 * Checks ValidateIdentity, the rule set that accepts or refuses a user's application identity by
 * throwing TError with a message from the message table. initTestCase gives the message entries
 * readable texts, and cleanupTestCase clears them again. Each data row starts from an identity
 * that passes and changes exactly one field, so a refusal can be traced to a single rule. The row
 * names the message entry that must refuse it, or 0 if it must be accepted.
 */
#include "persist/messagetable.h"
#include "persist/user.h"
#include "publish/identitycheck.h"
#include "toolchain/apperror.h"

#include <QTest>

// The identity rules the headless build and the publish wizard share, each
// refused with its own message.
class TestIdentityCheck : public QObject
{
    Q_OBJECT

private:
    // This baseline passes every rule, including the blank inside the prefix, which the rules
    // accept.
    static void MakeValid(TUser &user)
    {
        user.ApplicationName = "Harbour Notes";
        user.PackagePrefix = "com.korvane .magazine";
        user.packageName = "harbournotes";
        user.VersionCode = 7;
        user.VersionName = "1.7";
    }

private slots:
    void initTestCase()
    {
        // Each entry names itself, so the message tells which rule refused.
        for (int entry : {78, 82, 90, 91, 92, 107, 114, 115, 118, 170, 171})
            SetMessageTableEntry(entry, QStringLiteral("entry %1").arg(entry));
    }

    // Clears the texts set in initTestCase, so they do not outlive this test class.
    void cleanupTestCase() { ClearMessageTable(); }

    void identity_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // Rows are keyed by the field they change. The valid row names no field and changes
        // nothing.
        QTest::addColumn<int>("refusedBy"); // 0: accepted

        QTest::newRow("valid") << ""
                               << "" << 0;
        QTest::newRow("blank name") << "name"
                                    << "  " << 114;
        QTest::newRow("prefix empty") << "prefix"
                                      << "" << 92;
        // A two-part prefix and a prefix with an empty part between two dots are refused by the
        // same entry, so empty parts do not count as parts.
        QTest::newRow("prefix of two parts") << "prefix"
                                             << "com.korvane" << 91;
        QTest::newRow("prefix with two dots in a row") << "prefix"
                                                       << "com..magazine" << 91;
        // Digits are refused anywhere in the prefix, while the package name may contain them, just
        // not at its start.
        QTest::newRow("prefix with a digit") << "prefix"
                                             << "com.korvane2.magazine" << 107;
        QTest::newRow("prefix with a slash") << "prefix"
                                             << "com.korv/ane.magazine" << 171;
        QTest::newRow("prefix with a quote") << "prefix"
                                             << "com.korv\"ane.magazine" << 171;
        QTest::newRow("prefix with a non-ASCII letter")
            << "prefix" << QString::fromUtf8("com.k\u00f6rvane.magazine") << 171;
        QTest::newRow("package name empty") << "package"
                                            << "" << 115;
        QTest::newRow("package name with a blank") << "package"
                                                   << "harbour notes" << 90;
        // A digit at the start of the whole package name has its own entry, but a dotted part
        // starting with a digit, as in the row "harbour.2notes", falls under the general character
        // entry.
        QTest::newRow("package name starting with a digit") << "package"
                                                            << "1magazine" << 118;
        QTest::newRow("package name ending in a digit") << "package"
                                                        << "magazine1" << 0;
        QTest::newRow("package name with underscore") << "package"
                                                      << "harbour_notes" << 0;
        QTest::newRow("package name of two parts") << "package"
                                                   << "harbour.notes" << 0;
        QTest::newRow("package name with a slash") << "package"
                                                   << "harbour/notes" << 171;
        QTest::newRow("package name with two dots") << "package"
                                                    << "harbour..notes" << 171;
        QTest::newRow("package name ending in a dot") << "package"
                                                      << "harbour." << 171;
        QTest::newRow("package name with a part starting with a digit") << "package"
                                                                        << "harbour.2notes" << 171;
        QTest::newRow("package name with a quote") << "package"
                                                   << "harbour'notes" << 171;
        QTest::newRow("package name with a non-ASCII letter")
            << "package" << QString::fromUtf8("h\u00e4fen") << 171;
        QTest::newRow("version code -1") << "code"
                                         << "-1" << 170;
        QTest::newRow("version code 0") << "code"
                                        << "0" << 170;
        QTest::newRow("version code 1") << "code"
                                        << "1" << 0;
        // Version codes from 1 to 2100000000 inclusive are accepted. 2100000001 still fits in an
        // int, so toInt passes it on unchanged and the range rule refuses it.
        QTest::newRow("version code at the stores' limit") << "code"
                                                           << "2100000000" << 0;
        QTest::newRow("version code beyond the stores' limit") << "code"
                                                               << "2100000001" << 170;
        QTest::newRow("version name empty") << "version"
                                            << "" << 82;
        // The publisher id is only required when ads are requested. Other rows validate with ads
        // off and ignore the field.
        QTest::newRow("ads without publisher id") << "ads"
                                                  << "" << 78;
        QTest::newRow("ads with publisher id") << "ads"
                                               << "pub-4711" << 0;
    }

    void identity()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, refusedBy);
        TUser user;
        MakeValid(user);
        bool ads = false;
        // Only the ads row turns the ads flag on. Every other row changes one field of the
        // baseline.
        if (field == "name")
            user.ApplicationName = value;
        else if (field == "prefix")
            user.PackagePrefix = value;
        else if (field == "package")
            user.packageName = value;
        else if (field == "code")
            user.VersionCode = value.toInt();
        else if (field == "version")
            user.VersionName = value;
        else if (field == "ads") {
            ads = true;
            user.admobPublishId = value;
        }
        try {
            ValidateIdentity(user, ads);
            // Reaching this line means nothing was thrown, which is right only for rows expecting
            // 0.
            QCOMPARE(0, refusedBy);
        } catch (const TError &error) {
            // An unexpected refusal of a valid row also fails here, because no entry has the text
            // "entry 0".
            QCOMPARE(error.message(), QStringLiteral("entry %1").arg(refusedBy));
        }
    }
};

QTEST_MAIN(TestIdentityCheck)
#include "tst_identitycheck.moc"
