/*
 * Runs the Manifest.jar Java tool on compiled Android XML and reads its output back with the real
 * aapt to check the strings it swapped in. initTestCase builds one compiled template that every
 * case shares, and each case then works in a fresh numbered folder under fTemp. The tool takes a
 * source folder, a target folder and four pairs of new string and string-pool index. Successful
 * cases place the rewritten AndroidManifest.xml into an APK and compare aapt's dump against the
 * expected text. Failure cases expect "Exception" in the tool's output and no file written.
 */
#include "support/requiredtool.h"
#include "support_androidfixture.h"

#include "toolchain/javatools.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace androidfixture;

// Manifest.jar against manifests and layouts compiled by the real aapt, read
// back by aapt.
class TestManifestJar : public QObject
{
    Q_OBJECT

private:
    // Holds the shared fixture and every case folder, so all of them are removed together with the
    // test object.
    QTemporaryDir fTemp;
    TCompiledTemplate fTemplate;
    // Incremented before use, so the first folder is case1/ and no two cases share a folder.
    int fCase = 0;

    QString NewFolder()
    {
        // The trailing slash lets callers append file names by plain string concatenation.
        const QString folder = fTemp.filePath(QStringLiteral("case%1/").arg(++fCase));
        QDir().mkpath(folder);
        return folder;
    }

    static QString RunManifestJar(const QStringList &arguments)
    {
        // Only the printed output is kept, so callers detect failure by searching it with
        // ToolOutputReportsException, not by exit code.
        return RunJavaTool(QStringLiteral("Manifest.jar"), arguments, GetToolsFolder()).output;
    }

private slots:
    void initTestCase()
    {
        // Checked before anything below starts the Android tools.
        REQUIRE_ANDROID_TOOLS();
        QVERIFY(fTemp.isValid());
        UsePrivateFolders(fTemp.path());
        // Compiled once for the whole run; cases read its AndroidManifest.xml and the pool indices
        // in its layout.
        fTemplate = MakeCompiledTemplate(fTemp.filePath(QStringLiteral("fixture")));
    }

    // Strings of aapt's manifests live in a UTF-16 pool.
    void rewritesUtf16Manifest_data()
    {
        QTest::addColumn<QString>("packageName");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("launcher");
        QTest::addColumn<QString>("versionName");
        QTest::newRow("plain") << "com.korvane.magazine.harbour"
                               << "Harbour Notes"
                               << "Harbour"
                               << "1.7 beta";
        // The musical symbol lies outside the basic plane and takes two UTF-16 units, so unit
        // count and character count differ.
        QTest::newRow("non-ASCII and a character outside the basic plane")
            << "com.korvane.kiel" << QStringLiteral("Kieler Blätter – Ausgabe 𝄞 №5")
            << QStringLiteral("Blätter") << QStringLiteral("2.0 „Winter“");
        // Longer than the one-unit length form holds (0x7FFF units).
        QTest::newRow("very long label")
            << "com.korvane.long" << QString(40000, QLatin1Char('L')) << "Long"
            << "1";
        // Checks that a zero-length string is written and read back.
        QTest::newRow("empty version name") << "a.b"
                                            << "A"
                                            << "A"
                                            << "";
    }

    // Argument order is source folder, target folder, then package, application label, launcher
    // label and version name, each followed by its pool index.
    void rewritesUtf16Manifest()
    {
        QFETCH(QString, packageName);
        QFETCH(QString, label);
        QFETCH(QString, launcher);
        QFETCH(QString, versionName);
        const QString target = NewFolder();
        const QString source = fTemplate.folder + QStringLiteral("AndroidManifest.xml");
        const QByteArray original = ReadFile(source);
        const TManifestLayout &layout = fTemplate.layout;

        const QString output = RunManifestJar(
            {fTemplate.folder, target, packageName, QString::number(layout.packageIndex), label,
             QString::number(layout.appIndex), launcher, QString::number(layout.showIndex),
             versionName, QString::number(layout.versionNameIndex)});
        QVERIFY2(!ToolOutputReportsException(output), qPrintable(output));
        // The tool must write only into the target folder and leave the template's manifest byte
        // for byte unchanged.
        QCOMPARE(ReadFile(source), original);

        const QString apk = target + QStringLiteral("app.apk");
        // Works on a copy so that later rows still start from the untouched compiled APK.
        QVERIFY(QFile::copy(fTemp.filePath(QStringLiteral("fixture/compiled.apk")), apk));
        ReplaceZipEntry(apk, QStringLiteral("AndroidManifest.xml"),
                        ReadFile(target + QStringLiteral("AndroidManifest.xml")));
        // Starts at -1, not 0, so the check below passes only if Run reports a zero exit code.
        int code = -1;
        const QString badging =
            Run(QStringLiteral("aapt"), {QStringLiteral("dump"), QStringLiteral("badging"), apk},
                &code);
        QVERIFY2(code == 0, qPrintable(badging));
        // The version code is given no replacement, so aapt must still show the placeholder; the
        // message keeps only the first 400 characters of the dump.
        QVERIFY2(badging.contains(QStringLiteral("package: name='%1' versionCode='%2' "
                                                 "versionName='%3'")
                                      .arg(packageName)
                                      .arg(kVersionCodePlaceholder)
                                      .arg(versionName)),
                 qPrintable(badging.left(400)));
        QVERIFY(badging.contains(QStringLiteral("application-label:'%1'").arg(label)));
        // The launcher label shows as a plain label='…' entry, separate from application-label.
        QVERIFY(badging.contains(QStringLiteral("label='%1'").arg(launcher)));
        // The strings nobody asked to change are still there.
        QVERIFY(badging.contains(QLatin1String("com.korvane.fixture.MainActivity")));
    }

    // aapt compiles other XML files with UTF-8 pools; the tool does not care
    // which compiled file it is given.
    void rewritesUtf8Pool_data()
    {
        QTest::addColumn<QStringList>("replacements");
        QTest::newRow("plain") << QStringList{"one", "two", "three", "four"};
        QTest::newRow("non-ASCII") << QStringList{QStringLiteral("Grüße"), QStringLiteral("𝄞 clef"),
                                                  QStringLiteral("日本語"), QStringLiteral("ø")};
        // Over 127 units and bytes: both lengths take their two-byte form.
        QTest::newRow("two-byte lengths")
            << QStringList{QString(200, QLatin1Char('a')), QString(150, QChar(0x00e4)),
                           QStringLiteral("x"), QString()};
    }

    // Puts the compiled layout into in/ under the name AndroidManifest.xml, because that is the
    // file the tool reads from the source folder.
    void rewritesUtf8Pool()
    {
        QFETCH(QStringList, replacements);
        const QString folder = NewFolder();
        const QStringList placeholders = {"placeholder.text", "placeholder.description",
                                          "placeholder.tag", "placeholder.hint"};
        const QString apk = MakeAppWithUtf8Layout(folder, placeholders);
        const QString entry = QStringLiteral("res/layout/main.xml");
        const QMap<QString, int> indices = StringIndices(apk, entry);
        WriteFile(folder + QStringLiteral("in/AndroidManifest.xml"), ReadZipEntry(apk, entry));
        // Confirms that the layout really has a UTF-8 pool; otherwise this test would not reach
        // the UTF-8 path at all.
        QVERIFY(Run(QStringLiteral("aapt"),
                    {QStringLiteral("dump"), QStringLiteral("xmlstrings"), apk, entry})
                    .contains(QLatin1String("UTF-8")));

        QStringList arguments = {folder + QStringLiteral("in/"), folder + QStringLiteral("out/")};
        // Builds the four (replacement, index) pairs in the same order as placeholders, after the
        // in/ and out/ folders.
        for (int i = 0; i < 4; ++i)
            arguments << replacements.at(i) << QString::number(indices.value(placeholders.at(i)));
        const QString output = RunManifestJar(arguments);
        QVERIFY2(!ToolOutputReportsException(output), qPrintable(output));

        ReplaceZipEntry(apk, entry, ReadFile(folder + QStringLiteral("out/AndroidManifest.xml")));
        int code = -1;
        const QString tree =
            Run(QStringLiteral("aapt"),
                {QStringLiteral("dump"), QStringLiteral("xmltree"), apk, entry}, &code);
        QVERIFY2(code == 0, qPrintable(tree));
        const QStringList attributes = {"text", "contentDescription", "tag", "hint"};
        for (int i = 0; i < 4; ++i) {
            // The replacement is escaped because it can hold regex characters; the quoted value
            // must be followed directly by aapt's "(Raw" part, so the whole attribute value has to
            // match.
            const QRegularExpression attribute(
                QStringLiteral("android:%1\\(0x[0-9a-f]+\\)=\"%2\" \\(Raw")
                    .arg(attributes.at(i), QRegularExpression::escape(replacements.at(i))));
            QVERIFY2(tree.contains(attribute), qPrintable(tree));
        }
        const QString strings =
            Run(QStringLiteral("aapt"),
                {QStringLiteral("dump"), QStringLiteral("xmlstrings"), apk, entry});
        // The rewritten pool must keep its UTF-8 encoding.
        QVERIFY(strings.contains(QLatin1String("UTF-8")));
    }

    // Every failure says "Exception" and writes nothing.
    void rejectsBadInput_data()
    {
        // Selects what, if anything, is written as in/AndroidManifest.xml.
        QTest::addColumn<QString>("sourceContent");
        QTest::addColumn<QStringList>("indices");
        // How many of the ten arguments are passed; 9 drops the last index.
        QTest::addColumn<int>("argumentCount");
        const QStringList good = {"0", "1", "2", "3"};
        // 100000 is far beyond the template's pool, while the other three indices stay in range.
        QTest::newRow("index past the pool")
            << "compiled" << QStringList{"0", "1", "2", "100000"} << 10;
        QTest::newRow("negative index") << "compiled" << QStringList{"-1", "1", "2", "3"} << 10;
        QTest::newRow("index not a number")
            << "compiled" << QStringList{"0", "one", "2", "3"} << 10;
        QTest::newRow("too few arguments") << "compiled" << good << 9;
        // An empty sourceContent matches no branch below, so the source folder stays empty.
        QTest::newRow("no manifest in the source folder") << "" << good << 10;
        QTest::newRow("plain-text manifest") << "text" << good << 10;
        QTest::newRow("cut-off compiled manifest") << "truncated" << good << 10;
        QTest::newRow("pool size past the file") << "bad pool size" << good << 10;
    }

    void rejectsBadInput()
    {
        QFETCH(QString, sourceContent);
        QFETCH(QStringList, indices);
        QFETCH(int, argumentCount);
        const QString folder = NewFolder();
        const QString source = folder + QStringLiteral("in/");
        const QString target = folder + QStringLiteral("out/");
        QDir().mkpath(source);
        // Read in every case, because the compiled, truncated and bad-pool-size rows all start
        // from these bytes.
        QByteArray compiled = ReadFile(fTemplate.folder + QStringLiteral("AndroidManifest.xml"));
        if (sourceContent == QLatin1String("compiled"))
            WriteFile(source + QStringLiteral("AndroidManifest.xml"), compiled);
        else if (sourceContent == QLatin1String("text"))
            WriteFile(source + QStringLiteral("AndroidManifest.xml"),
                      "<?xml version=\"1.0\"?>\n<manifest package=\"a.b\"/>\n");
        else if (sourceContent == QLatin1String("truncated"))
            WriteFile(source + QStringLiteral("AndroidManifest.xml"),
                      compiled.left(compiled.size() / 2));
        else if (sourceContent == QLatin1String("bad pool size")) {
            // The pool claims more bytes than the file holds.
            compiled[12] = char(0xff);
            compiled[13] = char(0xff);
            WriteFile(source + QStringLiteral("AndroidManifest.xml"), compiled);
        }
        // Always ten entries; mid cuts the list to argumentCount.
        QStringList arguments = {source, target,        "p", indices.at(0), "a", indices.at(1),
                                 "s",    indices.at(2), "v", indices.at(3)};
        const QString output = RunManifestJar(arguments.mid(0, argumentCount));
        QVERIFY2(ToolOutputReportsException(output), qPrintable(output));
        // out/ is never created by the test, so any file there would have come from the failed
        // run.
        QVERIFY(!QFile::exists(target + QStringLiteral("AndroidManifest.xml")));
    }
};

QTEST_MAIN(TestManifestJar)
#include "tst_manifestjar.moc"
