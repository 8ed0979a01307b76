// The settings file's schema and every property's trip through the file.
#include "persist/user.h"
#include "persist/xmlhelper.h"
#include "toolchain/apperror.h"

#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One row of the expected schema: the name is matched against a TUser meta-property and also
// serves as the XML element name, the type is compared by type id, and the default is what a
// freshly built TUser must return for that property.
struct TSetting
{
    const char *name;
    QMetaType::Type type;
    // Compared as a QVariant with property.read on a default-constructed TUser, so each row's
    // literal must carry the type the property reports.
    QVariant defaultValue;
};

// The file's schema: element names in file order, kinds and defaults.
const QList<TSetting> &Schema()
{
    // One empty-string variant shared by every string row.
    static const QVariant text = QString();
    // Static local, so the list is built once and every Schema() call returns the same reference;
    // the row order matters because schema() pairs row i with the i-th property after
    // propertyOffset, and everyValueRoundTrips expects the file's elements in this order.
    static const QList<TSetting> schema = {
        {"loadProjectFile", QMetaType::QString, text},
        {"saveProjectFile", QMetaType::QString, text},
        {"loadPackageFile", QMetaType::QString, text},
        {"savePackageFile", QMetaType::QString, text},
        {"keyStorePath", QMetaType::QString, text},
        {"newKeyStorePath", QMetaType::QString, text},
        {"apkPath", QMetaType::QString, text},
        {"admobPublishId", QMetaType::QString, text},
        {"packageName", QMetaType::QString, text},
        {"loadImagePath", QMetaType::QString, text},
        {"loadImageFolder", QMetaType::QString, text},
        {"loadPDFPath", QMetaType::QString, text},
        {"ApplicationName", QMetaType::QString, text},
        {"VersionCode", QMetaType::Int, 1},
        {"VersionName", QMetaType::QString, text},
        {"PackagePrefix", QMetaType::QString, text},
        {"magazineType", QMetaType::Int, 0},
        {"qualityType", QMetaType::Int, 1},
        {"qualityValue", QMetaType::Int, 96},
        {"clearCache", QMetaType::Int, 0},
        {"pdfStorage", QMetaType::Int, 0},
        {"gsPath", QMetaType::QString, text},
        {"applicationIcon", QMetaType::QString, text},
        {"loadingIcon", QMetaType::QString, text},
        {"thumbnailIcon", QMetaType::QString, text},
        {"createThumbnail", QMetaType::Int, 0},
        {"imageAudioFile", QMetaType::QString, text},
        {"androidSdk", QMetaType::QString, text},
        {"coverPath", QMetaType::QString, text},
        {"lockOrientation", QMetaType::Bool, false},
        {"orientationType", QMetaType::Int, 0},
        {"needAudio", QMetaType::Bool, false},
        {"in_Start", QMetaType::QString, text},
        {"in_Ok", QMetaType::QString, text},
        {"in_Cancel", QMetaType::QString, text},
        {"in_Return", QMetaType::QString, text},
        {"in_Cover", QMetaType::QString, text},
        {"in_Author", QMetaType::QString, text},
        {"in_Blog", QMetaType::QString, text},
        {"in_Contact", QMetaType::QString, text},
        {"in_Website", QMetaType::QString, text},
        {"in_Description", QMetaType::QString, text},
        {"in_Bookmark", QMetaType::QString, text},
        {"in_AddBookmark", QMetaType::QString, text},
        {"in_FirstPage", QMetaType::QString, text},
        {"in_LastPage", QMetaType::QString, text},
        {"in_BitmapOOM", QMetaType::QString, text},
        {"in_NextNotReady", QMetaType::QString, text},
        {"in_Error", QMetaType::QString, text},
        {"in_InputNumber", QMetaType::QString, text},
        {"in_NoSDCard", QMetaType::QString, text},
        {"in_NoNumber", QMetaType::QString, text},
        {"in_DelBookMark", QMetaType::QString, text},
        {"in_NeedTitle", QMetaType::QString, text},
        {"author", QMetaType::QString, text},
        {"website", QMetaType::QString, text},
        {"description", QMetaType::QString, text},
        {"blog_url", QMetaType::QString, text},
        {"contact_email", QMetaType::QString, text},
        {"showAuthor", QMetaType::Bool, true},
        {"showBlog", QMetaType::Bool, false},
        {"showContact", QMetaType::Bool, false},
        {"gsPathType", QMetaType::Int, 0},
        {"addCover", QMetaType::Bool, true},
        {"textDirection", QMetaType::Int, 0},
        {"embeddedImagePath", QMetaType::QString, text},
        {"embeddedAudioPath", QMetaType::QString, text},
        {"embeddedVideoPath", QMetaType::QString, text},
        {"runAppPath", QMetaType::QString, text},
        {"embeddedGifPath", QMetaType::QString, text},
        {"pdfRenderer", QMetaType::Int, 1},
    };
    return schema;
}

// A value unlike the default and unlike every other property's value.
QVariant DistinctValue(const TSetting &setting, int index)
{
    // Chooses by the declared type so the returned QVariant has the type that setProperty and
    // property() deal in.
    switch (setting.type) {
    case QMetaType::Int:
        // Ints become 1000 + index, which is unique per row and above every int default in the
        // schema (the largest is 96); VersionCode is row 13, so it gets 1013, the text that
        // everyValueRoundTrips expects in the file.
        return 1000 + index;
    case QMetaType::Bool:
        // A bool has only two values, so it is just the opposite of its default: showAuthor
        // defaults to true and is set to false; bools are therefore distinct from their default
        // but not from each other.
        return !setting.defaultValue.toBool();
    default:
        // Index and name make each string unique, and the non-ASCII letters, the XML-special
        // characters <, &, > and quotes, and the embedded newline make the round trip cover
        // escaping, encoding and multi-line values.
        return QString::fromUtf8("%1 — Grüße <&> \"%2\"\nline 2").arg(index).arg(setting.name);
    }
}

// Creates the parent folders first; QVERIFY returns from this helper only, so a failed open still
// lets the calling test go on to its own checks.
void WriteFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Each test works in a fresh folder under fDir obtained from newBase, so files left by one test or
// data row never reach another.
class TestUserSettings : public QObject
{
    Q_OBJECT

private:
    // Removed with everything in it when the test object is destroyed.
    QTemporaryDir fDir;
    // Counts handed-out case folders; bumped before use, so the first folder is case1.
    int fCase = 0;

    // Returns a base path without extension; the settings object adds ".xml" (and reads ".ini"),
    // as the tests build base + ".xml". The third call, for example, gives
    // <temp>/case3/UserConfig.
    QString newBase()
    {
        const QString folder = fDir.filePath(QString("case%1").arg(++fCase));
        QDir().mkpath(folder);
        return folder + "/UserConfig";
    }

private slots:
    // One row per schema entry, tagged with the property name, so a failure names the property.
    void schema_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < Schema().size(); ++i)
            QTest::newRow(Schema().at(i).name) << i;
    }

    void schema()
    {
        QFETCH(int, index);
        const TSetting &setting = Schema().at(index);
        const QMetaObject &meta = TUser::staticMetaObject;
        // propertyOffset skips the properties inherited from QObject, so this counts only TUser's
        // own; any added or removed property fails every row.
        QCOMPARE(meta.propertyCount() - meta.propertyOffset(), int(Schema().size()));
        // TUser's own properties start at propertyOffset, so row i is checked against the i-th
        // declared property.
        const QMetaProperty property = meta.property(meta.propertyOffset() + index);
        QCOMPARE(property.name(), setting.name);
        QCOMPARE(property.typeId(), int(setting.type));
        // everyValueRoundTrips sets each property through setProperty, which needs a writable
        // property.
        QVERIFY(property.isWritable());
        TUser settings;
        // A default-constructed TUser is the unbound object of unboundObjectTouchesNoFile; it must
        // still hold the schema defaults.
        QCOMPARE(property.read(&settings), setting.defaultValue);
    }

    // Every property survives a save and a load, and the file lists them
    // in declaration order, each as one CDATA section.
    void everyValueRoundTrips()
    {
        const QString base = newBase();
        // Bound to base, so SaveConfigs writes base + ".xml".
        TUser written(base);
        for (int i = 0; i < Schema().size(); ++i)
            QVERIFY(written.setProperty(Schema().at(i).name, DistinctValue(Schema().at(i), i)));
        written.SaveConfigs();

        // A separate object, so every compared value has to come from the file rather than from
        // memory.
        TUser read(base);
        // An empty returned string means the file loaded without a problem.
        QCOMPARE(read.LoadConfigs(), QString());
        for (int i = 0; i < Schema().size(); ++i)
            QCOMPARE(read.property(Schema().at(i).name), DistinctValue(Schema().at(i), i));

        // The file is read again with the helper alone, to check its layout apart from TUser.
        TXmlHelper xml(base + ".xml", xhm_read_file);
        QCOMPARE(xml.RootNode().tagName(), QString("Configs"));
        QStringList names;
        for (QDomElement e = xml.RootNode().firstChildElement(); !e.isNull();
             e = e.nextSiblingElement()) {
            names << e.tagName();
            // Exactly one CDATA child per element, so ints and bools are stored as CDATA text too.
            QCOMPARE(e.childNodes().count(), 1);
            QVERIFY(e.firstChild().isCDATASection());
        }
        QStringList expected;
        for (const TSetting &setting : Schema())
            expected << setting.name;
        QCOMPARE(names, expected);
        // showAuthor defaults to true, DistinctValue negates it, so the file must hold the word
        // "false" rather than 0.
        QCOMPARE(xml.getValueOfChild(xml.RootNode(), "showAuthor"), QString("false"));
        // VersionCode is row 13 of the schema: 1000 + 13 = 1013.
        QCOMPARE(xml.getValueOfChild(xml.RootNode(), "VersionCode"), QString("1013"));
    }

    // Saving an untouched object writes the schema defaults in the same text forms as set values.
    void defaultsWrittenAsText()
    {
        const QString base = newBase();
        TUser(base).SaveConfigs();
        TXmlHelper xml(base + ".xml", xhm_read_file);
        const QDomElement root = xml.RootNode();
        QCOMPARE(xml.getValueOfChild(root, "qualityValue"), QString("96"));
        QCOMPARE(xml.getValueOfChild(root, "addCover"), QString("true"));
        QCOMPARE(xml.getValueOfChild(root, "needAudio"), QString("false"));
        // An empty string property reads back as empty text.
        QCOMPARE(xml.getValueOfChild(root, "author"), QString());
    }

    // Values of the file that the load must take or leave, starting from
    // settings that already differ from the defaults.
    void loadFromFile_data()
    {
        QTest::addColumn<QByteArray>("elements");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        // Blanks around a number are trimmed: " 12 " loads as 12.
        QTest::newRow("number with blanks")
            << QByteArray("<VersionCode> 12 </VersionCode>") << "VersionCode" << QVariant(12);
        QTest::newRow("negative number")
            << QByteArray("<textDirection>-1</textDirection>") << "textDirection" << QVariant(-1);
        // Larger than an int can hold, so the preset 5 stays.
        QTest::newRow("number too large keeps value")
            << QByteArray("<VersionCode>99999999999</VersionCode>") << "VersionCode" << QVariant(5);
        // A decimal is not taken as an int; the preset 5 stays.
        QTest::newRow("decimal keeps value")
            << QByteArray("<VersionCode>2.5</VersionCode>") << "VersionCode" << QVariant(5);
        // An empty Configs element: a missing number keeps its earlier value, unlike a missing
        // string below.
        QTest::newRow("absent number keeps value")
            << QByteArray("") << "VersionCode" << QVariant(5);
        // The words true and false are matched without regard to case.
        QTest::newRow("mixed-case flag")
            << QByteArray("<showBlog>fAlSe</showBlog>") << "showBlog" << QVariant(false);
        // Only the words count; "1" leaves the preset true in place.
        QTest::newRow("flag 1 keeps value")
            << QByteArray("<showBlog>1</showBlog>") << "showBlog" << QVariant(true);
        // Unlike numbers, flags are not trimmed, so " false " is refused and true stays.
        QTest::newRow("flag with blanks keeps value")
            << QByteArray("<showBlog> false </showBlog>") << "showBlog" << QVariant(true);
        // A missing string element resets the property to empty, overwriting the preset "before".
        QTest::newRow("absent string empties it") << QByteArray("") << "author" << QVariant("");
        QTest::newRow("empty string")
            << QByteArray("<author><![CDATA[]]></author>") << "author" << QVariant("");
        // AUTHOR and versioncode match no property name, so VersionCode stays 5.
        QTest::newRow("names are case-sensitive")
            << QByteArray("<AUTHOR>x</AUTHOR><versioncode>9</versioncode>") << "VersionCode"
            << QVariant(5);
        // With duplicate elements the first one is used.
        QTest::newRow("first element wins")
            << QByteArray("<author>a</author><author>b</author>") << "author" << QVariant("a");
        // The first section holds "a]]" and the second ">b"; the load joins the sections' text
        // into "a]]>b".
        QTest::newRow("split CDATA joined")
            << QByteArray("<author><![CDATA[a]]]]><![CDATA[>b]]></author>") << "author"
            << QVariant("a]]>b");
    }

    // The file holds only the row's elements; the three properties are preset away from their
    // defaults (VersionCode 5 instead of 1, showBlog true instead of false, author "before"
    // instead of empty), so a kept value can be told from a reset one.
    void loadFromFile()
    {
        QFETCH(QByteArray, elements);
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        const QString base = newBase();
        WriteFile(base + ".xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?><Configs>" + elements + "</Configs>");
        TUser settings(base);
        settings.VersionCode = 5;
        settings.showBlog = true;
        settings.author = "before";
        // Odd values are not load errors; the result stays empty.
        QCOMPARE(settings.LoadConfigs(), QString());
        // property() takes a const char *, hence the Latin-1 conversion of the row's name.
        QCOMPARE(settings.property(property.toLatin1()), value);
    }

    // With only an .ini file present, the load reads the [configs] section of that file.
    void legacyFile()
    {
        const QString base = newBase();
        // The expectations below show that the key APPLICATIONNAME matches ApplicationName
        // regardless of case, surrounding quotes are dropped while the inner blanks stay, 0x10 is
        // read as hex 16, backslashes, commas, semicolons and percent signs are kept literally,
        // the [Other] section is ignored, and showAuthor=false and addCover=0 leave both flags
        // true.
        WriteFile(base + ".ini", "; written by an older version\r\n"
                                 "[configs]\r\n"
                                 "APPLICATIONNAME = \"  Old Tour  \"\r\n"
                                 "VersionCode=0x10\r\n"
                                 "qualityValue=high\r\n"
                                 "gsPath=C:\\gs\\gs9.05\r\n"
                                 "description=a, b; 100%\r\n"
                                 "showAuthor=false\r\n"
                                 "addCover=0\r\n"
                                 "[Other]\r\n"
                                 "author=not this one\r\n");
        TUser settings(base);
        // Presets for keys the .ini file lacks; unlike a missing string in the XML file, these
        // keep their values.
        settings.author = "kept";
        settings.textDirection = 1;
        QCOMPARE(settings.LoadConfigs(), QString());
        QCOMPARE(settings.ApplicationName, QString("  Old Tour  "));
        QCOMPARE(settings.VersionCode, 16);
        // "high" is no number; 96 is also the default, so this only shows the text was not taken.
        QCOMPARE(settings.qualityValue, 96);
        QCOMPARE(settings.gsPath, QString("C:\\gs\\gs9.05"));
        QCOMPARE(settings.description, QString("a, b; 100%"));
        QCOMPARE(settings.author, QString("kept"));
        QCOMPARE(settings.textDirection, 1);
        QCOMPARE(settings.showAuthor, true);
        QCOMPARE(settings.addCover, true);

        // The next save writes the XML file, which is read from then on.
        settings.SaveConfigs();
        // A stale .ini file with a different name is written after the XML file exists; the next
        // load must still use the XML file.
        WriteFile(base + ".ini", "[Configs]\nApplicationName=Stale\n");
        TUser again(base);
        again.LoadConfigs();
        QCOMPARE(again.ApplicationName, QString("  Old Tour  "));
    }

    // The program goes on with its defaults; every unreadable file is kept.
    void unreadableFilesAreKept()
    {
        const QString base = newBase();
        // UserSettings() returns the shared settings object that LoadUserSettings fills.
        TUser &settings = UserSettings();
        for (int round = 1; round <= 2; ++round) {
            // The round digit makes each round's broken content different.
            WriteFile(base + ".xml", QByteArray("not xml at all, round ") + char('0' + round));
            settings.author = "stale";
            // LoadUserSettings binds the shared object to base, loads it, and returns a problem
            // text instead of throwing.
            const QString problem = LoadUserSettings(base);
            QVERIFY(!problem.isEmpty());
            // The same object is refilled, not replaced, so references already handed out stay
            // valid.
            QCOMPARE(&UserSettings(), &settings);
            // After a failed load the object holds defaults again, so the "stale" value is gone.
            QCOMPARE(settings.author, QString());
            QCOMPARE(settings.configFilePath(), base + ".xml");
            // The unreadable file is moved away from the .xml path, not deleted.
            QVERIFY(!QFile::exists(base + ".xml"));
        }
        // The first round moves its file to .xml.unreadable; the second gets .xml.unreadable-2, so
        // the earlier copy is not overwritten.
        QVERIFY(QFile::exists(base + ".xml.unreadable"));
        QVERIFY(QFile::exists(base + ".xml.unreadable-2"));

        settings.author = "saved";
        // The path kept after the failures is still usable: saving there and loading again
        // succeed.
        settings.SaveConfigs();
        QCOMPARE(LoadUserSettings(base), QString());
        QCOMPARE(settings.author, QString("saved"));
    }

    // Before start-up binds it to its file, the settings object touches no file.
    void unboundObjectTouchesNoFile()
    {
        // The working directory is switched to the temporary folder, so any file written with an
        // empty or relative path would appear in the listing below.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(fDir.path());
        TUser settings;
        settings.author = "Ann";
        settings.SaveConfigs();
        QCOMPARE(settings.LoadConfigs(), QString());
        // Listed before the working directory is restored; Hidden also catches dot files.
        const QStringList written = QDir(fDir.path()).entryList(QDir::Files | QDir::Hidden);
        // Restored before any QCOMPARE, because a failing QCOMPARE returns at once and would leave
        // the working directory changed for later tests.
        QDir::setCurrent(previous);
        QCOMPARE(settings.author, QString("Ann"));
        // An unbound object reports no file path.
        QCOMPARE(settings.configFilePath(), QString());
        QCOMPARE(written, QStringList());
    }

    void saveErrorCarriesTheFileName()
    {
        const QString base = newBase();
        // A directory at the .xml path makes the save fail.
        QVERIFY(QDir().mkpath(base + ".xml"));
        TUser settings(base);
        try {
            settings.SaveConfigs();
            // Reached only if SaveConfigs did not throw.
            QFAIL("no error");
        } catch (const TError &error) {
            // The message is printed on failure, and it must name the file that could not be
            // written.
            QVERIFY2(error.message().contains(base + ".xml"), qPrintable(error.message()));
        }
    }
};

// Provides main with a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
