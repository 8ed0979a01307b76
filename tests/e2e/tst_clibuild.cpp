/*
 * Runs the command-line build program end to end and judges what it produces with the Android
 * tools themselves (apksigner, zipalign, aapt, aapt2, jarsigner, keytool) and by reading back the
 * asset files inside the packages. initTestCase points HOME and TMPDIR into one temporary folder,
 * builds two fixture projects and creates the key store that every later build signs with. Qt Test
 * runs the slots in declaration order, and the order matters: fullMagazineBuilds fills
 * fFullAssets, and the asset tests after it skip when it is empty. The helpers in the anonymous
 * namespace turn an XML file into a flat list of elements, which the tests filter by name and
 * compare attribute by attribute. Refusal tests check exit codes, with 1 for rejected values and 2
 * for command-line usage errors, as well as stderr and that no package or staging folder is left
 * behind.
 */
#include "publish/proto/bundle_config.pb.h"
#include "publish/storecheck.h"
#include "support_fixture.h"
#include "support_run.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <csignal>
#include <sys/types.h>

namespace {

// One element of an XML file: its attributes in document order and its text.
struct TElement
{
    // Local name only; namespaces are not kept.
    QString name;
    QStringList attributes; // "name=value"
    QString text;
    // Counts open ancestors when the element starts. A child of the root has depth 1, which is how
    // readerConfigurationFile picks out the top-level settings of cover.xml.
    int depth = 0; // 0 for the root
};

// Gives an empty array when the file cannot be opened, because readAll on an unopened QFile
// returns nothing. A missing file therefore shows up as a failed comparison and not as an
// exception.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The elements of a file in document order; the text is the element's own
// text when it has no child elements.
QList<TElement> ReadElements(const QString &path)
{
    // Elements are appended when they start, so list order is document order whatever the nesting.
    QList<TElement> elements;
    // Stack of indexes into elements for the elements that are still open; the last entry is the
    // innermost one.
    QList<int> open;
    // The whole file is read into memory first. A parse error ends the loop through atEnd and is
    // reported after it.
    QXmlStreamReader reader(ReadAll(path));
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            TElement element;
            element.name = reader.name().toString();
            // Depth is taken before this element is pushed, so the root gets 0.
            element.depth = int(open.size());
            for (const QXmlStreamAttribute &a : reader.attributes())
                element.attributes << a.name().toString() + "=" + a.value().toString();
            // Pushes the index the element is about to take, which is elements.size() before the
            // append.
            open << int(elements.size());
            elements << element;
            break;
        }
        // CDATA sections also come as Characters, so text wrapped in CDATA in the file reads back
        // plain. Text goes to the innermost open element, which means a parent also gathers the
        // whitespace between its children; callers trim where that matters.
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                elements[open.last()].text += reader.text().toString();
            break;
        case QXmlStreamReader::EndElement:
            // Closes the innermost element, so text that follows goes back to its parent.
            open.removeLast();
            break;
        default:
            break;
        }
    }
    // Only a warning. The elements parsed up to the error are still returned, so the caller's
    // checks on them decide the outcome.
    if (reader.hasError())
        qWarning() << path << reader.errorString();
    return elements;
}

// Keeps document order, so index i in the result is the i-th element of that name in the file.
QList<TElement> Named(const QList<TElement> &elements, const QString &name)
{
    QList<TElement> found;
    for (const TElement &element : elements) {
        if (element.name == name)
            found << element;
    }
    return found;
}

// Returns a null string when the attribute is absent. Only the first "=" separates name from
// value, so "key=a=b" gives "a=b".
QString Attribute(const TElement &element, const QString &name)
{
    for (const QString &pair : element.attributes) {
        // Matching on name plus "=" keeps "image" from matching "imageSource=…".
        if (pair.startsWith(name + "="))
            return pair.mid(name.size() + 1);
    }
    return QString();
}

// Attribute names only, in document order, so a test can check which attributes exist and in what
// order without comparing float values.
QStringList Names(const QStringList &attributes)
{
    QStringList names;
    for (const QString &pair : attributes)
        names << pair.section('=', 0, 0);
    return names;
}

} // namespace

// The headless build from a project file to an installed-ready package,
// judged by the Android tools themselves.
class TestCliBuild : public QObject
{
    Q_OBJECT

private:
    // Serves as HOME and holds TMPDIR for the program under test, so settings, keys, staging
    // folders and outputs all stay inside it and are removed with it.
    QTemporaryDir fDir;
    QString fCli;
    // Project files written by MakeFixtureMagazine in initTestCase. The full one has pages of
    // every kind, while the plain one has pictures only.
    QString fFullProject;
    QString fPlainProject;
    // Key store created by new-key in initTestCase, with password tide-secret and the key harbour.
    QString fStore;
    QString fFullApk;
    // Unzipped assets folder of the full APK, ending in a slash so asset names can be appended. It
    // stays empty unless fullMagazineBuilds got past its own build checks, and the later asset
    // tests skip on empty.
    QString fFullAssets;

    QString path(const QString &name) const { return fDir.filePath(name); }
    // The tests expect the program's staging folders here, below the TMPDIR set in initTestCase.
    QString workFolder() const { return path("tmp/korvane/Vellumet"); }

    QStringList stagingFolders() const
    {
        // Only folders whose name begins with Tessaro count as staging folders; anything else in
        // the work folder is checked through Leftovers.
        return QDir(workFolder()).entryList({"Tessaro*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // Failed builds keep their staging folder; tests that count start clean.
    void RemoveStagingFolders()
    {
        // Used before tests that assert stagingFolders() is empty afterwards, so that a folder
        // kept by an earlier failed build cannot fail them.
        for (const QString &folder : stagingFolders())
            QDir(workFolder() + "/" + folder).removeRecursively();
    }

    TRun Run(const QString &program, const QStringList &arguments,
             const QHash<QString, QString> &environment = {})
    {
        // The three password variables are always cleared, so a build sees a password only through
        // its arguments or the environment map passed in.
        return RunProgram(program, arguments, environment,
                          {"VELLUMET_STOREPASS", "VELLUMET_KEYPASS", "VELLUMET_KEY_PASSWORD"});
    }

    TRun Cli(const QStringList &arguments, const QHash<QString, QString> &environment = {})
    {
        return Run(fCli, arguments, environment);
    }

    // Under HOME, which initTestCase points at fDir.
    QString settingsFile() const { return path("Documents/korvane/Vellumet/UserConfig.xml"); }

    // The desktop program's settings file as the user left it.
    void WriteSettings(const QByteArray &content)
    {
        // The folder does not exist on the first call.
        QDir().mkpath(QFileInfo(settingsFile()).path());
        QFile file(settingsFile());
        // A QVERIFY failure here returns only from this helper: the test is marked failed, but the
        // caller goes on running.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // The build reads the settings file at most and leaves nothing beside it.
    void VerifySettingsUntouched(const QByteArray &content)
    {
        // Byte for byte, so even a rewrite with the same meaning would fail.
        QCOMPARE(ReadAll(settingsFile()), content);
        // Exactly one UserConfig file may exist, so a backup or temporary copy left next to it
        // fails the check.
        QCOMPARE(QDir(QFileInfo(settingsFile()).path()).entryList({"UserConfig*"}, QDir::Files),
                 QStringList({"UserConfig.xml"}));
    }

    // The plain project with one element's value replaced, beside it.
    QString VariantProject(const QString &name, const QString &element, const QString &value)
    {
        // Works on the project text, so the plain project stays as MakeFixtureMagazine wrote it.
        QString text = QString::fromUtf8(ReadAll(fPlainProject));
        // Non-greedy, so each element is replaced on its own. In QRegularExpression "." does not
        // match a newline by default, so an element whose content spans lines is not matched.
        const QRegularExpression pattern(QString("<%1>.*?</%1>").arg(element));
        // An empty return tells the caller the element was not found; identityRefused checks for
        // that.
        if (!text.contains(pattern))
            return QString();
        // Every occurrence is replaced. The value goes inside CDATA, so quotes, slashes and
        // non-ASCII letters reach the program unescaped.
        text.replace(pattern, QString("<%1><![CDATA[%2]]></%1>").arg(element, value));
        // Rows that share a name overwrite the same file, as identityRefused does with "identity".
        const QString file = path("plain/" + name + ".xml");
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        out.write(text.toUtf8());
        return file;
    }

    // Files of the folder besides the given ones: side files left behind.
    static QStringList Leftovers(const QString &folder, const QStringList &expected)
    {
        // Hidden and system entries are listed too, so a dot-file left by the program also counts
        // as a leftover.
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                   QDir::NoDotAndDotDot);
        for (const QString &name : expected)
            names.removeAll(name);
        return names;
    }

    // Carries no password. Each caller adds one through options or the environment, or leaves it
    // out on purpose to test a refusal.
    QStringList BuildArguments(const QString &project, const QString &apk)
    {
        return {"build", "--project", project, "--keystore", fStore, "--out", apk};
    }

    // Returns an empty string on success, or the tool's output as the failure message.
    QString Unzip(const QString &apk, const QString &folder)
    {
        // -o overwrites without asking, so unzipping into a folder that already exists cannot
        // stall on a prompt.
        const TRun run = Run("unzip", {"-q", "-o", apk, "-d", folder});
        // On failure out and err are joined, so the message holds whatever the tool printed.
        return run.exitCode == 0 ? QString() : run.out + run.err;
    }

    QStringList Entries(const QString &apk)
    {
        // -Z1 lists one entry name per line with no header, so splitting on newlines gives the
        // names exactly.
        const TRun run = Run("unzip", {"-Z1", apk});
        return run.out.split('\n', Qt::SkipEmptyParts);
    }

    // What the tools and the stores check of an APK.
    void VerifyPackage(const QString &apk)
    {
        // Verbose output prints one "Verified using …" line per signing scheme, and the loop below
        // needs all three to say true.
        const TRun verify = Run("apksigner", {"verify", "--verbose", apk});
        QVERIFY2(verify.exitCode == 0, qPrintable(verify.out + verify.err));
        for (const char *scheme : {"v1 scheme (JAR signing)", "v2 scheme (APK Signature Scheme v2)",
                                   "v3 scheme (APK Signature Scheme v3)"})
            QVERIFY2(verify.out.contains(QString("Verified using %1: true").arg(scheme)),
                     qPrintable(verify.out));
        // -c only checks the file. -p also demands page alignment for shared libraries, and 4 is
        // the byte alignment required of the other entries.
        const TRun align = Run("zipalign", {"-c", "-p", "-v", "4", apk});
        QVERIFY2(align.exitCode == 0, qPrintable(align.out + align.err));
        // Both spellings of the aligner's success line are in use.
        QVERIFY(align.out.contains("Verification succes"));

        const TRun badging = Run("aapt", {"dump", "badging", apk});
        QVERIFY2(badging.exitCode == 0, qPrintable(badging.err));
        // The target SDK comes from the template, so every package built here must report 36.
        QVERIFY2(badging.out.contains("targetSdkVersion:'36'"), qPrintable(badging.out));
        // aapt prints a native-code line only when the APK carries native libraries, so its
        // absence means there are no lib/ entries.
        QVERIFY2(!badging.out.contains("native-code"), qPrintable(badging.out));
        // Dumps the binary manifest as a text tree, in which elements show as "E: name".
        const TRun tree = Run("aapt", {"dump", "xmltree", apk, "AndroidManifest.xml"});
        // The search for the exported attribute starts at the first activity, so a match earlier
        // in the manifest does not count.
        const int activity = tree.out.indexOf("E: activity");
        QVERIFY(activity >= 0);
        const QRegularExpression exported(
            "android:exported\\(0x01010010\\)=\\(type 0x12\\)0xffffffff");
        // The pattern must match exactly the typed value it spells out, found from the activity's
        // offset on.
        QVERIFY2(exported.match(tree.out, activity).hasMatch(), qPrintable(tree.out));

        // StoreCheckProblems returns a list of findings, and an APK passes only when that list is
        // empty.
        const QStringList problems = StoreCheckProblems(apk);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

private slots:
    // Runs once before all other slots. Every later test relies on the HOME, TMPDIR, projects and
    // key store set up here.
    void initTestCase()
    {
        // Redirects QStandardPaths inside this test process only. The program under test is kept
        // apart through HOME and TMPDIR instead.
        QStandardPaths::setTestModeEnabled(true);
        // The program's settings, keys and staging folders all go below the
        // test's own folder.
        qputenv("HOME", fDir.path().toLocal8Bit());
        QDir().mkpath(path("tmp"));
        qputenv("TMPDIR", path("tmp").toLocal8Bit());
        // VELLUMET_BINARY_DIR is a compile-time definition naming the build output folder.
        fCli = QStringLiteral(VELLUMET_BINARY_DIR) + "/bin/vellumet-cli";
        QVERIFY(QFile::exists(fCli));
        // MakeFixtureMagazine reports problems by throwing, so a throw becomes a test failure with
        // its message.
        try {
            fFullProject = MakeFixtureMagazine(path("full"));
            TFixtureOptions plain;
            plain.kind = fk_PicturesOnly;
            fPlainProject = MakeFixtureMagazine(path("plain"), plain);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }

        fStore = path("keys/Harbour.key");
        QFile secret(path("password.txt"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        // The trailing newline is deliberate. The keytool check below opens the store with the
        // password without it, which passes only if the program drops the line ending.
        secret.write("tide-secret\n");
        secret.close();
        // From here on the key password is tide-secret too; the builds below pass only the store
        // password and the program reuses it for the key.
        const TRun key = Cli({"new-key", "--keystore", fStore, "--password-file",
                              path("password.txt"), "--name", "Ada Quill", "--country", "GB"});
        QVERIFY2(key.exitCode == 0, qPrintable(key.err));
        // new-key prints exactly two lines: the store path with native separators, then the alias.
        // Later builds rely on harbour being the key found without --alias.
        QCOMPARE(key.out.split('\n', Qt::SkipEmptyParts),
                 QStringList({QDir::toNativeSeparators(fStore), "harbour"}));
        // keytool lists each entry as its alias followed by a comma, which is what the check below
        // looks for.
        const TRun list =
            Run("keytool", {"-list", "-keystore", fStore, "-storepass", "tide-secret"});
        QVERIFY2(list.out.contains("harbour,"), qPrintable(list.out));
    }

    // Exit code 1 marks values the program refuses after parsing, and 2 marks command-line usage
    // errors: a missing password, two password sources at once, or a validity that is not a
    // number.
    void newKeyRefuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // Uses the existing fStore (see newKeyRefuses), so new-key must refuse rather than
        // overwrite the store every build uses.
        QTest::newRow("store exists") << QStringList({"--password", "secret7", "--name", "A"}) << 1;
        QTest::newRow("short password") << QStringList({"--password", "short", "--name", "A"}) << 1;
        // Validity is given in years; 24 must be refused.
        QTest::newRow("24 years") << QStringList({"--password", "secret7", "--validity", "24",
                                                  "--name", "A"})
                                  << 1;
        // Name is required; only the missing --name makes this row fail.
        QTest::newRow("no name") << QStringList({"--password", "secret7"}) << 1;
        // No password at all is a usage error (2), unlike a password that is too short (1).
        QTest::newRow("no password") << QStringList({"--name", "A"}) << 2;
        QTest::newRow("two passwords")
            << QStringList({"--password", "secret7", "--password-file", "x", "--name", "A"}) << 2;
        QTest::newRow("years not a number")
            << QStringList({"--password", "secret7", "--validity", "many", "--name", "A"}) << 2;
    }

    // Every row aims at keys/refused.key except "store exists", and no row may create it, whatever
    // exit code it expects.
    void newKeyRefuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        // The data tag, not a column, chooses the store, so renaming that row changes what it
        // tests.
        const QString store = QTest::currentDataTag() == QLatin1String("store exists")
                                  ? fStore
                                  : path("keys/refused.key");
        // --keystore always comes first; each row's arguments only add to it.
        const TRun run = Cli(QStringList({"new-key", "--keystore", store}) + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.trimmed().isEmpty());
        QVERIFY(run.out.isEmpty());
        // Also catches a partly written store that is left behind after the refusal.
        QVERIFY(!QFile::exists(path("keys/refused.key")));
    }

    // Builds the full fixture and unpacks it for the asset tests that follow. fFullApk and
    // fFullAssets are set only if the checks before them pass.
    void fullMagazineBuilds()
    {
        // The space in the file name checks that paths with spaces reach the tools whole.
        fFullApk = path("out/Harbour Notes.apk");
        // The settings name a different application and version code 99. The checks below expect
        // the project's name and version code 7, so settings must not override the project.
        const QByteArray settings =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configs>"
            "<ApplicationName><![CDATA[Desktop magazine]]></ApplicationName>"
            "<VersionCode><![CDATA[99]]></VersionCode></Configs>\n";
        WriteSettings(settings);
        // The store password comes only from the environment and the key password is not given, so
        // the program must reuse the store password for the key.
        const TRun run =
            Cli(BuildArguments(fFullProject, fFullApk), {{"VELLUMET_STOREPASS", "tide-secret"}});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The only output line is the package path, with native separators.
        QCOMPARE(run.out.trimmed(), QDir::toNativeSeparators(fFullApk));
        VerifySettingsUntouched(settings);
        VerifyPackage(fFullApk);
        // A successful build removes its staging folder.
        QVERIFY(stagingFolders().isEmpty());

        const TRun badging = Run("aapt", {"dump", "badging", fFullApk});
        QVERIFY2(badging.exitCode == 0, qPrintable(badging.err));
        // Package name and versions come from the project file, not from the settings written
        // above. On failure only the first line of the dump is shown.
        QVERIFY2(badging.out.contains("package: name='com.korvane.magazine.harbournotes' "
                                      "versionCode='7' versionName='1.7 beta'"),
                 qPrintable(badging.out.section('\n', 0, 0)));
        QVERIFY(badging.out.contains("application-label:'Harbour Notes'"));

        // Set before unzipping, so a failed unzip still lets later tests run; they then fail on
        // missing files rather than skip.
        fFullAssets = path("full-unzipped/assets/");
        const QString problem = Unzip(fFullApk, path("full-unzipped"));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // pdf.js where stores do not take it for native code.
        QVERIFY(QFileInfo(path("full-unzipped/assets/pdfjs/pdf.min.js")).isFile());
        // Together with pdf.js being a plain asset, no lib folder means stores see no native code.
        QVERIFY(!QFileInfo::exists(path("full-unzipped/lib")));
        QVERIFY(QFile::exists(path("full-unzipped/classes.dex")));
    }

    // Builds the same project as an Android App Bundle and checks its layout, its BundleConfig and
    // a base module rebuilt into an APK the way the store does it.
    void fullMagazineBundle()
    {
        const QString aab = path("out/Harbour Notes.aab");
        // --format aab is added after the common build arguments.
        const TRun run = Cli(BuildArguments(fFullProject, aab) + QStringList({"--format", "aab"}),
                             {{"VELLUMET_STOREPASS", "tide-secret"}});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(stagingFolders().isEmpty());

        // An app bundle carries only a JAR signature, so jarsigner is the tool that checks it.
        const TRun verify = Run("jarsigner", {"-verify", aab});
        QVERIFY2(verify.exitCode == 0 && verify.out.contains("jar verified."),
                 qPrintable(verify.out + verify.err));
        // These entries are the bundle layout, in which each file sits under base/ in its own kind
        // of folder.
        const QStringList entries = Entries(aab);
        for (const char *entry :
             {"BundleConfig.pb", "base/manifest/AndroidManifest.xml", "base/resources.pb",
              "base/dex/classes.dex", "base/res/layout/main.xml", "base/res/raw/reader.html",
              "base/res/drawable/icon.png", "base/assets/images.xml",
              "base/assets/pdfjs/pdf.min.js"})
            QVERIFY2(entries.contains(entry), entry);
        // StoreCheckProblems also takes a bundle path; an empty list means the bundle passes.
        const QStringList problems = StoreCheckProblems(aab);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

        // BundleConfig.pb read with the published message definitions.
        const QString folder = path("aab-unzipped");
        QVERIFY(Unzip(aab, folder).isEmpty());
        const QByteArray configBytes = ReadAll(folder + "/BundleConfig.pb");
        // The generated protobuf class parses the file, so a malformed config fails
        // ParseFromArray.
        android::bundle::BundleConfig config;
        QVERIFY(config.ParseFromArray(configBytes.constData(), int(configBytes.size())));
        QVERIFY(!config.bundletool().version().empty());
        // The set holds every split dimension marked negate, which bundletool reads as "do not
        // split by this".
        QSet<int> negated;
        for (const android::bundle::SplitDimension &split :
             config.optimizations().splits_config().split_dimension())
            if (split.negate())
                negated.insert(split.value());
        // Exactly these three may be negated, and any other negated dimension fails the
        // comparison.
        QCOMPARE(negated, QSet<int>({android::bundle::SplitDimension::ABI,
                                     android::bundle::SplitDimension::SCREEN_DENSITY,
                                     android::bundle::SplitDimension::LANGUAGE}));
        // Video and audio assets must stay stored uncompressed in APKs built from the bundle.
        const auto &globs = config.compression().uncompressed_glob();
        QVERIFY(std::find(globs.begin(), globs.end(), "assets/**/*.mp4") != globs.end());
        QVERIFY(std::find(globs.begin(), globs.end(), "assets/**/*.mp3") != globs.end());

        // The base module as an APK in protocol-buffer form, the way the
        // store turns it into one, read back by the resource tool.
        const QString base = folder + "/base";
        // An APK keeps the manifest and classes.dex at its root, so they are moved out of the
        // bundle's manifest/ and dex/ folders.
        QVERIFY(
            QFile::rename(base + "/manifest/AndroidManifest.xml", base + "/AndroidManifest.xml"));
        QVERIFY(QFile::rename(base + "/dex/classes.dex", base + "/classes.dex"));
        QVERIFY(QDir(base + "/manifest").removeRecursively());
        QVERIFY(QDir(base + "/dex").removeRecursively());
        // Runs zip directly instead of through RunProgram, with base as the working folder so
        // entries are stored relative to it.
        QProcess zip;
        zip.setWorkingDirectory(base);
        // "." takes in the whole base folder, including resources.pb, which aapt2 reads as the
        // proto resource table.
        zip.start("zip", {"-q", "-r", path("base-proto.apk"), "."});
        // At most two minutes, and zip must also exit with 0.
        QVERIFY(zip.waitForFinished(120000) && zip.exitCode() == 0);
        // aapt2, unlike aapt, reads manifests and resources in protocol-buffer form.
        const TRun badging = Run("aapt2", {"dump", "badging", path("base-proto.apk")});
        QVERIFY2(badging.exitCode == 0, qPrintable(badging.err));
        QVERIFY2(badging.out.contains("package: name='com.korvane.magazine.harbournotes' "
                                      "versionCode='7' versionName='1.7 beta'"),
                 qPrintable(badging.out.section('\n', 0, 0)));
        QVERIFY(badging.out.contains("targetSdkVersion:'36'"));
        QVERIFY(badging.out.contains("application-label:'Harbour Notes'"));
        // aapt2 separates the name and label with two spaces, and the literal must match that
        // exactly.
        QVERIFY2(badging.out.contains("launchable-activity: "
                                      "name='com.korvane.vellumet.reader.MainActivity'  "
                                      "label='Harbour Notes'"),
                 qPrintable(badging.out));
        QVERIFY(!badging.out.contains("native-code"));
    }

    // Pairs an asset name inside the APK with the fixture file it must equal. An empty source
    // stands for an object with no file of its own.
    void copiedFilesKeepTheirBytes_data()
    {
        QTest::addColumn<QString>("inApk");
        QTest::addColumn<QString>("source");
        QTest::newRow("JPEG page") << "image1.jpg"
                                   << "full/page1.jpg";
        QTest::newRow("PNG page") << "image2.png"
                                  << "full/page2.png";
        QTest::newRow("PDF") << "pdffile1.pdf"
                             << "full/tides.pdf";
        QTest::newRow("page audio") << "audio1.wav"
                                    << "full/waves.wav";
        QTest::newRow("picture object") << "embedded_image1_4.png"
                                        << "full/buoy.png";
        // An empty source makes the test compare against the program's own Resources/image.bmp.
        QTest::newRow("picture object without file") << "embedded_image1_5.bmp"
                                                     << "";
        QTest::newRow("audio object") << "embedded_audio1_6.wav"
                                      << "full/bell.wav";
        QTest::newRow("video object") << "embedded_video1_8.mp4"
                                      << "full/gulls.mp4";
        QTest::newRow("animated picture") << "embedded_gif1_9.gif"
                                          << "full/flag.gif";
    }

    // Bytes are compared exactly, so any re-encoding or resizing of a copied file fails.
    void copiedFilesKeepTheirBytes()
    {
        QFETCH(QString, inApk);
        QFETCH(QString, source);
        if (fFullAssets.isEmpty())
            QSKIP("the full build failed");
        // Falls back to the image.bmp shipped beside the program when the object has no file.
        const QString original =
            source.isEmpty() ? QStringLiteral(VELLUMET_BINARY_DIR) + "/bin/Resources/image.bmp"
                             : path(source);
        QVERIFY(QFile::exists(fFullAssets + inApk));
        // A missing asset reads as empty and fails here as well; the QVERIFY above gives the
        // clearer message.
        QCOMPARE(ReadAll(fFullAssets + inApk), ReadAll(original));
    }

    // One thumbnail per magazine page, so four: two pictures and the two PDF pages listed in
    // images.xml.
    void thumbnailsAreSmallPngs()
    {
        if (fFullAssets.isEmpty())
            QSKIP("the full build failed");
        // Thumbnails are numbered from 1 to match thumbnailSource in images.xml.
        for (int k = 1; k <= 4; ++k) {
            const QString file = fFullAssets + QString("thumbnail%1.png").arg(k);
            // Checks the first six bytes of the PNG signature, so thumbnails must be real PNGs and
            // not renamed JPEGs.
            QVERIFY2(ReadAll(file).startsWith("\x89PNG\r\n"), qPrintable(file));
            QCOMPARE(QImage(file).size(), QSize(40, 50));
        }
    }

    // Checks images.xml attribute by attribute, in order: the root, the four pages, one embeddeds
    // per page, the nine objects of page 1 and the two links the PDF brings.
    void pageListFile()
    {
        if (fFullAssets.isEmpty())
            QSKIP("the full build failed");
        const QList<TElement> elements = ReadElements(fFullAssets + "images.xml");
        QVERIFY(!elements.isEmpty());
        QCOMPARE(elements.first().name, QString("images"));
        // publishId is present but empty because this build has no ads (compare adsTemplate). The
        // order of the root's attributes is part of the comparison.
        QCOMPARE(elements.first().attributes,
                 QStringList({"publishId=", "ApplicationName=Harbour Notes", "showThumbnail=true",
                              "textDirection=0"}));

        const QList<TElement> pages = Named(elements, "image");
        // Four pages: two pictures, and one PDF that gives two pages.
        QCOMPARE(pages.size(), 4);
        // A PDF shows as imageType 1, once per page, with imageIndex the page inside the PDF (0
        // and 1) and the same source file.
        const QStringList pageAttributes[] = {
            {"imageType=0", "imageIndex=0", "imageSource=image1.jpg",
             "thumbnailSource=thumbnail1.png", "imageAudio=audio1.wav"},
            {"imageType=0", "imageIndex=0", "imageSource=image2.png",
             "thumbnailSource=thumbnail2.png", "imageAudio="},
            {"imageType=1", "imageIndex=0", "imageSource=pdffile1.pdf",
             "thumbnailSource=thumbnail3.png", "imageAudio="},
            {"imageType=1", "imageIndex=1", "imageSource=pdffile1.pdf",
             "thumbnailSource=thumbnail4.png", "imageAudio="},
        };
        for (int i = 0; i < 4; ++i)
            QCOMPARE(pages.at(i).attributes, pageAttributes[i]);
        // One embeddeds element per page, even for pages without objects.
        QCOMPARE(Named(elements, "embeddeds").size(), 4);

        // The objects of page 1, in order, then the two links of the first
        // PDF page.
        const QList<TElement> embedded = Named(elements, "embedded");
        // Nine objects on page 1 plus the two links on the PDF's first page.
        QCOMPARE(embedded.size(), 11);
        struct TExpected
        {
            QStringList attributes;
            QString text;
        };
        // Width and height are the same for all fixture objects. Only left, top and transparency
        // vary.
        const QString common = "left=%1,top=%2,width=0.250000,height=0.125000,transparency=%3";
        // Builds one comma-separated string and splits it into attributes. For type 2 at 0.25 this
        // gives "embeddedType=2", "left=0.250000", "top=0.250893", "width=0.250000",
        // "height=0.125000", "transparency=80", then the extra attributes.
        auto objectAttributes = [&](int type, const QString &left, const QString &top,
                                    const QString &more) {
            // The first arg fills %1 and %2, and the second fills %3 with 100 - 10 × type: 100 for
            // links, 90 for text, 80 for pictures, 70 for audio and 60 for video.
            return (QString("embeddedType=%1,").arg(type) +
                    common.arg(left, top).arg(100 - 10 * type) + "," + more)
                .split(',');
        };
        // Text goes to element text and must come back unescaped, so "&" and "<calm>" test that
        // the file escapes them correctly.
        const TExpected expected[] = {
            {objectAttributes(0, "0.050000", "0.050893", "linkType=0"), "2"},
            {objectAttributes(0, "0.050000", "0.050893", "linkType=1"), fixture::kWebLink},
            {objectAttributes(1, "0.150000", "0.150893",
                              "fontType=2,fontSize=8.50,fontColor=-65536,bold=True,italic=False,"
                              "underline=True,fillBackground=True,backgroundColor=-1"),
             "Fair winds & <calm> seas"},
            {objectAttributes(2, "0.250000", "0.250893",
                              "imageSource=embedded_image1_4.png,clickType=1"),
             "https://example.org/buoys"},
            {objectAttributes(2, "0.250000", "0.250893",
                              "imageSource=embedded_image1_5.bmp,clickType=-1"),
             ""},
            {objectAttributes(3, "0.350000", "0.350893", "resourceType=0"),
             "embedded_audio1_6.wav"},
            {objectAttributes(3, "0.350000", "0.350893", "resourceType=1"), fixture::kWebAudio},
            {objectAttributes(4, "0.450000", "0.450893", "resourceType=0"),
             "embedded_video1_8.mp4"},
            {(QString("embeddedType=5,") + common.arg("0.550000", "0.550893").arg(50)).split(','),
             "embedded_gif1_9.gif"},
        };
        // Only the nine page objects are compared in full; the two PDF links that follow have
        // float values checked with a tolerance.
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(embedded.at(i).attributes, expected[i].attributes);
            QCOMPARE(embedded.at(i).text, expected[i].text);
        }

        // The PDF's own links: the jump to its page 2 becomes the position
        // of the magazine page showing it (the fourth page, position 3).
        const QStringList linkNames = {"embeddedType", "left",         "top",     "width",
                                       "height",       "transparency", "linkType"};
        // The links come after the page objects because they belong to the PDF's first page, which
        // is the magazine's third page.
        const TElement &pageLink = embedded.at(9);
        const TElement &webLink = embedded.at(10);
        // Names only, in this order; the values are checked one by one below.
        QCOMPARE(Names(pageLink.attributes), linkNames);
        QCOMPARE(Names(webLink.attributes), linkNames);
        QCOMPARE(Attribute(pageLink, "linkType"), QString("0"));
        QCOMPARE(pageLink.text, QString("3"));
        QCOMPARE(Attribute(webLink, "linkType"), QString("1"));
        QCOMPARE(webLink.text, QString(fixture::kWebLink));
        // Exactly one digit before the point and six after it, as in 0.117647.
        const QRegularExpression ratio("^\\d\\.\\d{6}$");
        // Rectangles as ratios of the PDF page. The two links differ only in top, and each value
        // may be off by under 0.002.
        const double rectangles[2][4] = {{0.117647, 0.204545, 0.372549, 0.037879},
                                         {0.117647, 0.330808, 0.372549, 0.037879}};
        const char *const sides[] = {"left", "top", "width", "height"};
        for (int l = 0; l < 2; ++l) {
            const TElement &link = embedded.at(9 + l);
            QCOMPARE(Attribute(link, "transparency"), QString("100"));
            for (int s = 0; s < 4; ++s) {
                const QString value = Attribute(link, sides[s]);
                QVERIFY2(ratio.match(value).hasMatch(), qPrintable(value));
                // A value that matches the format but lies more than 0.002 away fails here.
                QVERIFY2(qAbs(value.toDouble() - rectangles[l][s]) < 0.002,
                         qPrintable(QString("%1 %2").arg(sides[s], value)));
            }
        }
    }

    // cover.xml lists its top-level settings in a fixed order. A cover picture is expected because
    // the full project asks for one.
    void readerConfigurationFile()
    {
        if (fFullAssets.isEmpty())
            QSKIP("the full build failed");
        QVERIFY(ReadAll(fFullAssets + "cover.png").startsWith("\x89PNG"));
        const QList<TElement> elements = ReadElements(fFullAssets + "cover.xml");
        QStringList children;
        QStringList values;
        // Only direct children of the root count; the text of nested elements such as property is
        // checked separately.
        for (const TElement &element : elements) {
            if (element.depth != 1)
                continue;
            children << element.name;
            values << element.text.trimmed();
        }
        QCOMPARE(children, QStringList({"addCover", "showAuthor", "showBlog", "showContact",
                                        "coverImage", "lockOrientation", "orientationType",
                                        "needAudio", "international", "author", "website",
                                        "description", "custom", "blogurl", "contactemail"}));
        // Texts are trimmed, and international and custom are empty. "<br>" must come back as
        // literal text, so the file escapes it or uses CDATA.
        QCOMPARE(values,
                 QStringList({"true", "true", "false", "true", "cover.png", "true", "1", "true", "",
                              "Ada Quill", "https://example.org", "Notes<br>from the harbour", "",
                              "https://example.org/blog", "ada@example.org"}));
        // The second property is the one checked; its value contains "&", which must come back
        // unescaped.
        const QList<TElement> properties = Named(elements, "property");
        QCOMPARE(properties.size(), 2);
        // Attributes in document order: key before value.
        QCOMPARE(properties.at(1).attributes, QStringList({"key=season", "value=spring & summer"}));
        const QList<TElement> start = Named(elements, "start");
        QCOMPARE(start.size(), 1);
        QCOMPARE(start.first().text, QString("Begin"));
    }

    // search.xml holds the text from the pages as well as the text pulled out of the PDF.
    void searchTextFile()
    {
        if (fFullAssets.isEmpty())
            QSKIP("the full build failed");
        const QString search = QString::fromUtf8(ReadAll(fFullAssets + "search.xml"));
        QVERIFY(search.contains("harbour lights"));
        // kPdfText comes from the fixture PDF, so this passes only if the PDF's text was
        // extracted.
        QVERIFY(search.contains(fixture::kPdfText));
        QVERIFY(search.contains("Tide tables for spring"));
    }

    // The plain project has no PDF and no cover, so the package may carry neither pdf.js nor
    // native libraries.
    void picturesOnlyBuildHasNoLibraries()
    {
        const QString apk = path("out/plain.apk");
        // A settings file the program cannot read neither stops the build nor
        // gets moved aside.
        const QByteArray settings = "<Configs><androidSdk>";
        // An unterminated XML document, so the settings cannot be parsed.
        WriteSettings(settings);
        // Here the store password is an option, the key password comes from a file and the alias
        // is named, which covers the option path for all three.
        const TRun run = Cli(BuildArguments(fPlainProject, apk) +
                             QStringList({"--storepass", "tide-secret", "--keypass-file",
                                          path("password.txt"), "--alias", "harbour"}));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        VerifySettingsUntouched(settings);
        VerifyPackage(apk);
        const QStringList entries = Entries(apk);
        QVERIFY(entries.contains("assets/images.xml"));
        // Each entry is checked, so any lib/ folder or pdf.js file fails and is named.
        for (const QString &entry : entries)
            QVERIFY2(!entry.startsWith("lib/") && !entry.startsWith("assets/pdfjs/"),
                     qPrintable(entry));
        // No cover asked for: no cover picture, yet the file names it.
        QVERIFY(!entries.contains("assets/cover.png"));
    }

    // The ads template takes a publisher id, which must reach the root of images.xml.
    void adsTemplate()
    {
        const QString apk = path("out/ads.apk");
        // --ads together with --publish-id; buildRefuses checks --ads without it.
        const TRun run = Cli(BuildArguments(fPlainProject, apk) +
                                 QStringList({"--ads", "--publish-id", "pub-4711"}),
                             {{"VELLUMET_STOREPASS", "tide-secret"}});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        VerifyPackage(apk);
        const QString folder = path("ads-unzipped");
        QVERIFY(Unzip(apk, folder).isEmpty());
        const QList<TElement> elements = ReadElements(folder + "/assets/images.xml");
        QVERIFY(!elements.isEmpty());
        // Read from the unzipped package, so this checks what was actually packed.
        QCOMPARE(Attribute(elements.first(), "publishId"), QString("pub-4711"));
        // The version code sits elsewhere in this template's manifest.
        const TRun badging = Run("aapt", {"dump", "badging", apk});
        QVERIFY2(badging.out.contains("versionCode='7' versionName='1.7 beta'"),
                 qPrintable(badging.out.section('\n', 0, 0)));
    }

    // The help text must name each way of giving a password: option, file and environment
    // variable.
    void helpNamesEveryPasswordSource()
    {
        const TRun run = Cli({"--help"});
        QCOMPARE(run.exitCode, 0);
        for (const char *word :
             {"build", "new-key", "--storepass-file", "VELLUMET_STOREPASS", "--keypass-file",
              "VELLUMET_KEYPASS", "--password-file", "VELLUMET_KEY_PASSWORD"})
            QVERIFY2(run.out.contains(word), word);
        // Subcommand help also exits with 0.
        QCOMPARE(Cli({"build", "--help"}).exitCode, 0);
        // An unknown subcommand is a usage error.
        QCOMPARE(Cli({"frobnicate"}).exitCode, 2);
    }

    // environment holds one "NAME=value" string, or nothing. An empty sentence means only the exit
    // code and a non-empty stderr are checked.
    void buildRefuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<int>("exitCode");
        // A key that cannot sign is found before anything is staged and
        // explained in one sentence.
        QTest::addColumn<QString>("sentence");
        // The store password is checked before anything is staged, and the message names the store
        // path.
        QTest::newRow("wrong store password")
            << QStringList({"--storepass", "not-the-one"}) << QString() << 1
            << "The password of the key store " + fStore + " is wrong.";
        QTest::newRow("wrong key password from the environment")
            << QStringList({"--storepass", "tide-secret"}) << "VELLUMET_KEYPASS=not-the-one" << 1
            << "The password of the key \"harbour\" is wrong.";
        QTest::newRow("no such key")
            << QStringList({"--storepass", "tide-secret", "--alias", "ebb"}) << QString() << 1
            << "The key store " + fStore + " holds no key named \"ebb\".";
        QTest::newRow("ads without publisher id")
            << QStringList({"--storepass", "tide-secret", "--ads"}) << QString() << 1 << QString();
        // The store password is given, so only the unknown --colour can cause the exit code 2.
        QTest::newRow("unknown option")
            << QStringList({"--storepass", "x", "--colour", "red"}) << QString() << 2 << QString();
        // With no password from any source the build is a usage error, exit code 2.
        QTest::newRow("no password") << QStringList() << QString() << 2 << QString();
        QTest::newRow("unknown package format")
            << QStringList({"--storepass", "tide-secret", "--format", "apks"}) << QString() << 2
            << QString();
        QTest::newRow("two store passwords")
            << QStringList({"--storepass", "x", "--storepass-file", "y"}) << QString() << 2
            << QString();
        // A missing password file is a usage error (2), while a missing project or key store gives
        // 1 (see missingInputsFail).
        QTest::newRow("password file missing")
            << QStringList({"--storepass-file", path("none.txt")}) << QString() << 2 << QString();
    }

    // Each row must fail without output, without a package and without a staging folder.
    void buildRefuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(int, exitCode);
        QFETCH(QString, sentence);
        // Clears earlier leftovers, so the stagingFolders check at the end concerns this run only.
        RemoveStagingFolders();
        const QString apk = path("out/refused.apk");
        QHash<QString, QString> variables;
        // Splits at the first "=", so a value that contains "=" stays whole.
        if (!environment.isEmpty())
            variables.insert(environment.section('=', 0, 0), environment.section('=', 1));
        const TRun run = Cli(BuildArguments(fPlainProject, apk) + arguments, variables);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.trimmed().isEmpty());
        if (!sentence.isEmpty()) {
            QVERIFY2(run.err.contains(sentence), qPrintable(run.err));
            // A sentence row also demands a one-line error.
            QVERIFY2(!run.err.trimmed().contains('\n'), qPrintable(run.err));
        }
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFile::exists(apk));
        // Every refusal, even a late one, must remove what it staged.
        QVERIFY(stagingFolders().isEmpty());
    }

    // Two builds of one project to one destination at once: each ends with
    // a valid package or a clear failure, and the destination always holds a
    // complete package.
    void twoBuildsAtOnceToOneDestination()
    {
        // Three rounds of two simultaneous builds aimed at the same file.
        const QString apk = path("shared/app.apk");
        QDir().mkpath(path("shared"));
        // Inherits HOME and TMPDIR from the qputenv calls in initTestCase, so these builds use the
        // same folders as the others.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELLUMET_STOREPASS", "tide-secret");
        // Several rounds give the two builds more chances to interleave differently.
        for (int round = 0; round < 3; ++round) {
            QProcess first;
            QProcess second;
            // Both are started before either is waited for, so they run at the same time.
            for (QProcess *build : {&first, &second}) {
                build->setProcessEnvironment(env);
                build->start(fCli, BuildArguments(fPlainProject, apk));
            }
            // At least one of the two must succeed; the other may fail, but only with a message.
            int succeeded = 0;
            for (QProcess *build : {&first, &second}) {
                QVERIFY(build->waitForFinished(300000));
                const QString err = QString::fromUtf8(build->readAllStandardError());
                // A crash counts as a failure and so must have left a message on stderr.
                if (build->exitStatus() == QProcess::NormalExit && build->exitCode() == 0)
                    ++succeeded;
                else
                    QVERIFY2(!err.trimmed().isEmpty(), "a failure without a message");
            }
            // From round two on the destination already holds a package, so VerifyPackage also
            // checks it was replaced whole.
            QVERIFY(succeeded > 0);
            VerifyPackage(apk);
            // Any temporary or lock file left beside app.apk shows up here.
            QCOMPARE(Leftovers(path("shared"), {"app.apk"}), QStringList());
        }
        QVERIFY(stagingFolders().isEmpty());
    }

    // An interrupt stops the tools, removes side files, password files and
    // the staging folder, ends the program with the signal's exit status and
    // leaves the previous package as it was.
    void interruptLeavesNothingBehind_data()
    {
        // The signal goes to the build program itself. The slow tool is the fake SDK script that
        // sleeps instead of working.
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("slowTool");
        // The aligner is replaced, so the signal arrives while alignment runs.
        QTest::newRow("SIGINT while aligning") << int(SIGINT) << "tools/zipalign";
        QTest::newRow("SIGTERM while aligning") << int(SIGTERM) << "tools/zipalign";
        // The password files exist while apksigner runs.
        QTest::newRow("SIGTERM while apksigner signs")
            << int(SIGTERM) << "build-tools/99.0.0/apksigner";
    }

    // Builds against a fake SDK in which one tool hangs, sends the signal during "Signing and
    // aligning", then checks the exit status and that nothing remains behind.
    void interruptLeavesNothingBehind()
    {
        QFETCH(int, signal);
        QFETCH(QString, slowTool);
        RemoveStagingFolders();
        const QString folder = path("interrupted");
        const QString apk = folder + "/app.apk";
        // A previous package is put at the destination; after the interrupt it must still hold
        // exactly these bytes.
        QDir().mkpath(folder);
        QFile old(apk);
        QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("the previous build");
        old.close();
        // An SDK whose tools take their time, so the signal meets them running.
        const QString sdk = path("slow-sdk/" + QString(QTest::currentDataTag()).replace(' ', '-'));
        // The normal scripts exec the system tools, so the shell is replaced and a signal reaches
        // the tool directly.
        const QHash<QString, QByteArray> tools = {
            {"tools/zipalign", "exec /usr/bin/zipalign \"$@\"\n"},
            {"build-tools/99.0.0/apksigner", "exec /usr/bin/apksigner \"$@\"\n"}};
        for (auto it = tools.begin(); it != tools.end(); ++it) {
            const QString tool = sdk + "/" + it.key();
            QDir().mkpath(QFileInfo(tool).path());
            QFile script(tool);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The slow tool execs sleep 60 in place of its job. That outlasts the 20-second limit
            // below, so passing requires the program to stop it.
            script.write("#!/bin/sh\n" + (it.key() == slowTool ? "exec sleep 60\n" : it.value()));
            script.close();
            // Without the owner execute bit the program could not start the scripts.
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }

        QProcess build;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELLUMET_STOREPASS", "tide-secret");
        build.setProcessEnvironment(env);
        // Progress is read from stderr, where --verbose writes it.
        build.setReadChannel(QProcess::StandardError);
        // --android-sdk makes the program use the fake tools.
        build.start(fCli, BuildArguments(fPlainProject, apk) +
                              QStringList{"--verbose", "--android-sdk", sdk});
        const QByteArray step = "Signing and aligning";
        QByteArray progress;
        // Stops at the step's name, or when no output comes for two minutes.
        while (!progress.contains(step) && build.waitForReadyRead(120000))
            progress += build.readAllStandardError();
        QVERIFY2(progress.contains(step), progress.constData());
        // Into the step: the slow tool is running by now.
        QTest::qWait(1500);
        // The build must still run: the signal below has to meet a working build.
        QCOMPARE(build.state(), QProcess::Running);
        QVERIFY(build.processId() > 0);
        QElapsedTimer clock;
        clock.start();
        // The signal goes straight to the build program's process id.
        QVERIFY(::kill(pid_t(build.processId()), signal) == 0);
        QVERIFY(build.waitForFinished(60000));
        // Measured from the signal. The slow tool would sleep 60 seconds, so ending within 20
        // means the program stopped it.
        QVERIFY2(clock.elapsed() < 20000, "the tool was not stopped");
        QCOMPARE(build.exitStatus(), QProcess::NormalExit);
        // NormalExit with 128 + signal: SIGINT (2) gives 130 and SIGTERM (15) gives 143.
        QCOMPARE(build.exitCode(), 128 + signal);
        QVERIFY(build.readAllStandardOutput().isEmpty());

        // The interrupted build must not have replaced or truncated the previous package.
        QCOMPARE(ReadAll(apk), QByteArray("the previous build"));
        QCOMPARE(Leftovers(folder, {"app.apk"}), QStringList());
        QVERIFY(stagingFolders().isEmpty());
        // Nothing of the build stays in the temporary folder: no working
        // files, no password files.
        QCOMPARE(Leftovers(path("tmp"), {"korvane"}), QStringList());
        // The work folder must be empty, staging folders included.
        QCOMPARE(Leftovers(workFolder(), {}), QStringList());
    }

    // A successful build leaves nothing in the temporary folder.
    void successLeavesNoWorkingFiles()
    {
        // Clears leftovers first, so the checks below count this build only.
        RemoveStagingFolders();
        const QString apk = path("out/clean.apk");
        const TRun run =
            Cli(BuildArguments(fPlainProject, apk), {{"VELLUMET_STOREPASS", "tide-secret"}});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Only the program's own folder may remain in the temporary folder, and it must be empty.
        QCOMPARE(Leftovers(path("tmp"), {"korvane"}), QStringList());
        QCOMPARE(Leftovers(workFolder(), {}), QStringList());
    }

    // The destination may not be a file the build reads, nor a folder.
    void destinationRefused_data()
    {
        // words is a phrase the error must contain; the error must also name the destination.
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("words");
        QTest::newRow("the key store") << "keys/Copy.key"
                                       << "would replace one of the files the build reads";
        QTest::newRow("the project file") << "plain/plain.xml"
                                          << "would replace one of the files the build reads";
        QTest::newRow("a page picture") << "plain/one.jpg"
                                        << "would replace one of the files the build reads";
        QTest::newRow("a folder") << "plain"
                                  << "is a folder";
    }

    // Each row aims the output at something the build must not replace and expects exit code 1
    // with no change to the target or to the staging folders.
    void destinationRefused()
    {
        QFETCH(QString, destination);
        QFETCH(QString, words);
        const QString target = path(destination);
        // Snapshot taken before the build, since this test does not clear staging folders first.
        const QStringList staging = stagingFolders();
        // A fresh copy per row, so that a failure here cannot spoil another
        // test's store.
        const QString store = destination.endsWith(".key")
                                  ? target
                                  : path(QString("keys/Copy-%1.key").arg(destination.size()));
        // QFile::copy does not overwrite, so an old copy is removed first.
        QFile::remove(store);
        QVERIFY(QFile::copy(fStore, store));
        // Only a file can be compared afterwards; for the folder row this stays empty.
        const QByteArray before = QFileInfo(target).isFile() ? ReadAll(target) : QByteArray();
        const TRun run = Cli({"build", "--project", fPlainProject, "--keystore", store, "--out",
                              target, "--alias", "harbour"},
                             {{"VELLUMET_STOREPASS", "tide-secret"}});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(words), qPrintable(run.err));
        QVERIFY2(run.err.contains(QDir::toNativeSeparators(target)), qPrintable(run.err));
        // A folder target is skipped; for file targets the bytes must be unchanged.
        if (QFileInfo(target).isFile())
            QCOMPARE(ReadAll(target), before);
        // Compared with the snapshot: a refused destination must not stage anything.
        QCOMPARE(stagingFolders(), staging);
    }

    // What the project file holds that no store or device accepts.
    void identityRefused_data()
    {
        // value goes into the plain project through VariantProject and must be refused with exit
        // code 1 and a message containing words.
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("words");
        QTest::newRow("version code -1") << "VersionCode"
                                         << "-1"
                                         << "from 1 to 2100000000";
        // One past the largest 32-bit signed int. The message quotes the value and the element,
        // which shows the refusal comes from reading the number, not from the range check.
        QTest::newRow("version code 2147483648") << "VersionCode"
                                                 << "2147483648"
                                                 << "\"2147483648\" in element \"VersionCode\"";
        QTest::newRow("package name with a slash") << "packageName"
                                                   << "harbour/notes"
                                                   << "may only contain the letters";
        QTest::newRow("package name with dots only") << "packageName"
                                                     << ".."
                                                     << "may only contain the letters";
        QTest::newRow("package name with a quote") << "packageName"
                                                   << "harbour\"notes"
                                                   << "may only contain the letters";
        // A non-ASCII letter counts as a forbidden character too.
        QTest::newRow("package name with a non-ASCII letter")
            << "packageName" << QString::fromUtf8("h\u00e4fen") << "may only contain the letters";
    }

    // Each row writes plain/identity.xml from the plain project with one element changed and
    // builds it.
    void identityRefused()
    {
        QFETCH(QString, element);
        QFETCH(QString, value);
        QFETCH(QString, words);
        // An empty path means the element was not found in the plain project.
        const QString project = VariantProject("identity", element, value);
        QVERIFY(!project.isEmpty());
        const QString apk = path("out/identity.apk");
        // The refusal must leave no package behind.
        const TRun run = Cli(BuildArguments(project, apk), {{"VELLUMET_STOREPASS", "tide-secret"}});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(words), qPrintable(run.err));
        QVERIFY(!QFile::exists(apk));
    }

    // A page whose picture cannot be found stops the build, naming it.
    void missingPageRefused()
    {
        // A copy of the plain project with page 2's picture pointed at a file that does not exist.
        const QString folder = path("lost");
        QDir().mkpath(folder);
        QString text = QString::fromUtf8(ReadAll(fPlainProject));
        // Relies on the project text holding the absolute path of two.png. gone.png is never
        // created.
        text.replace(path("plain/two.png"), folder + "/gone.png");
        QFile project(folder + "/lost.xml");
        QVERIFY(project.open(QIODevice::WriteOnly));
        project.write(text.toUtf8());
        project.close();
        // The project lives in its own folder, so the missing file is the only thing that changes.
        const TRun run = Cli(BuildArguments(project.fileName(), path("out/lost.apk")),
                             {{"VELLUMET_STOREPASS", "tide-secret"}});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("Page 2 cannot be used") &&
                     run.err.contains(QDir::toNativeSeparators(folder + "/gone.png")),
                 qPrintable(run.err));
    }

    // PATH points at a folder that is never created, so no java can be found. The SDK is named
    // explicitly.
    void withoutJavaSaysSo()
    {
        // Calls Run directly because the environment also replaces PATH.
        const TRun run = Run(fCli,
                             BuildArguments(fPlainProject, path("out/nojava.apk")) +
                                 QStringList{"--android-sdk", "/usr/lib/android-sdk"},
                             {{"VELLUMET_STOREPASS", "tide-secret"}, {"PATH", path("empty-path")}});
        QCOMPARE(run.exitCode, 1);
        // The error must begin with the sentence about Java and ask for a runtime on a later line.
        QVERIFY2(run.err.startsWith("Java could not be started") &&
                     run.err.contains("\nPlease install a Java runtime"),
                 qPrintable(run.err));
    }

    // An empty column stands for the good default: fPlainProject or fStore.
    void missingInputsFail_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("store");
        QTest::newRow("project file missing") << path("nowhere/none.xml") << QString();
        QTest::newRow("key store missing") << QString() << path("keys/none.key");
    }

    // A missing project file or key store is an error in the input, exit code 1, unlike a missing
    // password file (2).
    void missingInputsFail()
    {
        QFETCH(QString, project);
        QFETCH(QString, store);
        // The password is given, so only the missing file can cause the failure.
        const TRun run = Cli({"build", "--project", project.isEmpty() ? fPlainProject : project,
                              "--keystore", store.isEmpty() ? fStore : store, "--out",
                              path("out/missing.apk"), "--storepass", "tide-secret"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.err.trimmed().isEmpty());
    }
};

// Creates the application object and runs the slots of TestCliBuild in declaration order,
// initTestCase first.
QTEST_MAIN(TestCliBuild)
#include "tst_clibuild.moc"
