/*
 * Builds small Android apps for the tests by writing manifest and resource sources, compiling them
 * with the system's aapt and looking inside the results with aapt's string dump and libzip. Every
 * external program goes through Run. Problems that must stop a fixture are thrown as
 * std::runtime_error by Fail, while ReadFile and ReadZipEntry return empty bytes instead.
 * MakeCompiledTemplate chains these steps: it writes sources, packages them, copies the compiled
 * manifest and resource table into a template folder, and records where the kPackagePlaceholder
 * texts and the version code sit.
 */
#include "support_androidfixture.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>

#include <stdexcept>
#include <zip.h>

namespace androidfixture {

namespace {

// Filled with QString::arg, each call replacing the lowest-numbered marker still left: package,
// version code, version name, application label and activity label, in that order. The icon
// reference needs res/drawable/icon.png, which both builders write.
const char *const kManifestSource = R"(<?xml version="1.0" encoding="utf-8"?>
<manifest xmlns:android="http://schemas.android.com/apk/res/android"
    package="%1" android:versionCode="%2" android:versionName="%3">
    <uses-sdk android:minSdkVersion="21" android:targetSdkVersion="29" />
    <application android:label="%4" android:icon="@drawable/icon">
        <activity android:name="com.korvane.fixture.MainActivity" android:label="%5">
            <intent-filter>
                <action android:name="android.intent.action.MAIN" />
                <category android:name="android.intent.category.LAUNCHER" />
            </intent-filter>
        </activity>
    </application>
</manifest>
)";

[[noreturn]] void Fail(const QString &what)
{
    // The message is converted to UTF-8 for std::runtime_error; [[noreturn]] lets callers skip a
    // return after calling it.
    throw std::runtime_error(what.toStdString());
}

QString AaptPackage(const QString &source, const QString &apk)
{
    // Stays -1 unless Run sees a normal exit, so a crashed aapt also counts as a failure.
    int code = -1;
    // source must end with a separator because file names are appended directly; -f lets aapt
    // overwrite an existing apk, and the merged output goes into the error message.
    const QString output =
        Run(QStringLiteral("aapt"),
            {QStringLiteral("package"), QStringLiteral("-f"), QStringLiteral("-M"),
             source + QStringLiteral("AndroidManifest.xml"), QStringLiteral("-S"),
             source + QStringLiteral("res"), QStringLiteral("-I"), FrameworkResources(),
             QStringLiteral("-F"), apk},
            &code);
    if (code != 0)
        Fail(QStringLiteral("aapt package failed: ") + output);
    return apk;
}

// The position of the version code's value: a typed integer (size 8, type
// 0x10) holding the placeholder.
qint64 FindVersionCode(const QByteArray &manifest)
{
    // The four header bytes are followed by the version code in little-endian order, and the two
    // are searched for as one eight-byte run.
    QByteArray pattern("\x08\x00\x00\x10", 4);
    QByteArray value(4, '\0');
    qToLittleEndian<qint32>(kVersionCodePlaceholder, value.data());
    const qsizetype at = manifest.indexOf(pattern + value);
    // A second match from at + 1 onward would make the position ambiguous, so the run must occur
    // exactly once.
    if (at < 0 || manifest.indexOf(pattern + value, at + 1) >= 0)
        Fail(QStringLiteral("the version code is not found exactly once"));
    // The returned offset skips the header and points at the value itself: a run starting at 100
    // gives 104.
    return at + pattern.size();
}

} // namespace

QString FrameworkResources()
{
    const QString path = QStringLiteral("/usr/share/android-framework-res/framework-res.apk");
    // An empty result rather than an error, so MissingAndroidTools can list it and callers can
    // skip.
    return QFileInfo::exists(path) ? path : QString();
}

QString MissingAndroidTools()
{
    QStringList missing;
    // Each tool is looked up on PATH; the result joins the missing names, for example "keytool,
    // framework-res.apk", and is empty when nothing is missing.
    for (const char *tool : {"aapt", "java", "keytool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    if (FrameworkResources().isEmpty())
        missing << QStringLiteral("framework-res.apk");
    return missing.join(QStringLiteral(", "));
}

QString Run(const QString &program, const QStringList &arguments, int *exitCode,
            const QString &workingFolder)
{
    QProcess process;
    // Merged channels put error messages into the returned text, which callers print on failure.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Standard input is the null device, so a tool that asks for input reads end of file at once
    // instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    // -1 waits without a time limit; a program that cannot start is thrown, while a nonzero exit
    // is left for the caller to judge.
    if (!process.waitForStarted(-1))
        Fail(program + QStringLiteral(" cannot be started"));
    process.waitForFinished(-1);
    // A crash reports -1 instead of an exit code.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // The output is read only after the process has ended, and is decoded as UTF-8.
    return QString::fromUtf8(process.readAll());
}

QByteArray MakePng(int width, int height, quint32 rgb)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are made first; opening WriteOnly truncates an existing file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write is thrown just like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        Fail(path + QStringLiteral(" cannot be written"));
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes, the same as an empty file, so tests can
    // compare a file that never existed before and after a run.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

TCompiledTemplate MakeCompiledTemplate(const QString &folder)
{
    // Every path below root is built by appending, so root ends with a separator; source/ is what
    // aapt reads and template/ is what the result holds.
    const QString root = QDir(folder).absolutePath() + QLatin1Char('/');
    const QString source = root + QStringLiteral("source/");
    const QString target = root + QStringLiteral("template/");
    // arg(int) writes the version code in decimal; once compiled, it must appear as the typed
    // integer FindVersionCode looks for.
    WriteFile(source + QStringLiteral("AndroidManifest.xml"),
              QString::fromLatin1(kManifestSource)
                  .arg(QLatin1String(kPackagePlaceholder))
                  .arg(kVersionCodePlaceholder)
                  .arg(QLatin1String(kVersionNamePlaceholder),
                       QLatin1String(kApplicationPlaceholder), QLatin1String(kLauncherPlaceholder))
                  .toUtf8());
    const QMap<QString, QByteArray> pictures = {
        {QStringLiteral("res/drawable/icon.png"), MakePng(48, 48, 0x336699)},
        {QStringLiteral("res/drawable/load.png"), MakePng(64, 96, 0xeeeeee)},
        {QStringLiteral("res/drawable/thumbnail.png"), MakePng(32, 32, 0x999999)}};
    // Pictures go into both folders: aapt needs them to compile, and the template carries them
    // uncompiled under res/.
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        WriteFile(source + it.key(), it.value());
        WriteFile(target + it.key(), it.value());
    }

    const QString apk = AaptPackage(source, root + QStringLiteral("compiled.apk"));
    // The compiled binary manifest and resource table take the place of the text sources in the
    // template folder.
    const QByteArray manifest = ReadZipEntry(apk, QStringLiteral("AndroidManifest.xml"));
    WriteFile(target + QStringLiteral("AndroidManifest.xml"), manifest);
    WriteFile(target + QStringLiteral("resources.arsc"),
              ReadZipEntry(apk, QStringLiteral("resources.arsc")));
    // Not real code: nothing here runs the app, and the signers treat it as any file.
    WriteFile(target + QStringLiteral("classes.dex"), QByteArray("dex\n035\0", 8).repeated(64));
    // 4 bytes followed by 3000 filler bytes, 3004 bytes in all.
    WriteFile(target + QStringLiteral("lib/armeabi-v7a/libreader.so"), QByteArray("\x7f"
                                                                                  "ELF",
                                                                                  4) +
                                                                           QByteArray(3000, 'x'));

    // Indices come from aapt's view of the compiled manifest's string pool; a text that is not
    // found maps to -1 and fails the check below.
    const QMap<QString, int> strings = StringIndices(apk, QStringLiteral("AndroidManifest.xml"));
    TCompiledTemplate compiled;
    compiled.folder = target;
    compiled.layout.packageIndex = strings.value(QLatin1String(kPackagePlaceholder), -1);
    compiled.layout.appIndex = strings.value(QLatin1String(kApplicationPlaceholder), -1);
    compiled.layout.showIndex = strings.value(QLatin1String(kLauncherPlaceholder), -1);
    compiled.layout.versionNameIndex = strings.value(QLatin1String(kVersionNamePlaceholder), -1);
    // FindVersionCode throws on its own when the code is not found exactly once, so it needs no -1
    // check.
    compiled.layout.versionCodePosition = FindVersionCode(manifest);
    if (compiled.layout.packageIndex < 0 || compiled.layout.appIndex < 0 ||
        compiled.layout.showIndex < 0 || compiled.layout.versionNameIndex < 0)
        Fail(QStringLiteral("a placeholder is missing from the compiled manifest"));
    return compiled;
}

QString MakeAppWithUtf8Layout(const QString &folder, const QStringList &texts)
{
    const QString root = QDir(folder).absolutePath() + QLatin1Char('/');
    const QString source = root + QStringLiteral("layoutsource/");
    // This manifest uses version code 1 and fixed names; only the package text is shared with the
    // template manifest.
    WriteFile(source + QStringLiteral("AndroidManifest.xml"),
              QString::fromLatin1(kManifestSource)
                  .arg(QLatin1String(kPackagePlaceholder))
                  .arg(1)
                  .arg(QStringLiteral("1.0"), QStringLiteral("App"), QStringLiteral("App"))
                  .toUtf8());
    WriteFile(source + QStringLiteral("res/drawable/icon.png"), MakePng(8, 8, 0));
    // texts.value returns an empty string for a missing index, so passing fewer than four texts
    // leaves the later attributes empty.
    WriteFile(source + QStringLiteral("res/layout/main.xml"),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<TextView "
                             "xmlns:android=\"http://schemas.android.com/apk/res/android\"\n"
                             "    android:layout_width=\"match_parent\" "
                             "android:layout_height=\"match_parent\"\n"
                             "    android:text=\"%1\" android:contentDescription=\"%2\"\n"
                             "    android:tag=\"%3\" android:hint=\"%4\" />\n")
                  .arg(texts.value(0), texts.value(1), texts.value(2), texts.value(3))
                  .toUtf8());
    return AaptPackage(source, root + QStringLiteral("layout.apk"));
}

QMap<QString, int> StringIndices(const QString &apk, const QString &entry)
{
    int code = -1;
    const QString output =
        Run(QStringLiteral("aapt"),
            {QStringLiteral("dump"), QStringLiteral("xmlstrings"), apk, entry}, &code);
    if (code != 0)
        Fail(QStringLiteral("aapt dump xmlstrings failed: ") + output);
    QMap<QString, int> indices;
    // Static, so the pattern is compiled once; MultilineOption makes ^ and $ match at each line,
    // and lines of any other output are ignored.
    static const QRegularExpression line(QStringLiteral("^String #(\\d+): (.*)$"),
                                         QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(output);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Keyed by text, so if the same text appeared twice, the later index would replace the
        // earlier one.
        indices.insert(match.captured(2), match.captured(1).toInt());
    }
    return indices;
}

QByteArray ReadZipEntry(const QString &zip, const QString &entry)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return QByteArray();
    QByteArray bytes;
    zip_stat_t stat;
    // The entry size is taken first so the buffer can be sized for a single exact read.
    if (zip_stat(archive, entry.toUtf8().constData(), 0, &stat) == 0) {
        zip_file_t *file = zip_fopen(archive, entry.toUtf8().constData(), 0);
        if (file) {
            bytes.resize(qsizetype(stat.size));
            if (zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return bytes;
}

void ReplaceZipEntry(const QString &zip, const QString &entry, const QByteArray &bytes)
{
    int error = 0;
    // Flags 0 opens an existing archive for changes without creating one, so a missing file is
    // thrown.
    zip_t *archive = zip_open(QFile::encodeName(zip).constData(), 0, &error);
    if (!archive)
        Fail(zip + QStringLiteral(" cannot be opened"));
    // libzip keeps the buffer until the archive is closed.
    const QByteArray copy = bytes;
    zip_source_t *source =
        zip_source_buffer(archive, copy.constData(), zip_uint64_t(copy.size()), 0);
    // ZIP_FL_OVERWRITE replaces an entry of that name, or adds it when absent; nothing reaches the
    // file until zip_close writes it.
    if (!source ||
        zip_file_add(archive, entry.toUtf8().constData(), source, ZIP_FL_OVERWRITE) < 0 ||
        zip_close(archive) != 0) {
        // Discarding drops the pending change, so the file on disk keeps its earlier contents.
        zip_discard(archive);
        Fail(zip + QStringLiteral(": the entry cannot be replaced"));
    }
}

QMap<QString, int> ZipMethods(const QString &zip)
{
    QMap<QString, int> methods;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return methods;
    // Names are as stored in the archive; an entry whose stat fails is skipped, and an archive
    // that cannot be opened gives an empty map.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) == 0)
            methods.insert(QString::fromUtf8(stat.name), stat.comp_method);
    }
    zip_close(archive);
    return methods;
}

void MakeKeyStore(const QString &path, const QString &alias, const QString &password)
{
    int code = -1;
    // Makes one RSA 2048 key valid for 100 days with the subject CN=Fixture, using one password
    // for both store and key; the argument list passes blanks and quotes through unchanged.
    const QString output =
        Run(QStringLiteral("keytool"),
            {QStringLiteral("-genkeypair"), QStringLiteral("-keystore"), path,
             QStringLiteral("-alias"), alias, QStringLiteral("-keyalg"), QStringLiteral("RSA"),
             QStringLiteral("-keysize"), QStringLiteral("2048"), QStringLiteral("-validity"),
             QStringLiteral("100"), QStringLiteral("-dname"), QStringLiteral("CN=Fixture"),
             QStringLiteral("-storepass"), password, QStringLiteral("-keypass"), password},
            &code);
    if (code != 0)
        Fail(QStringLiteral("keytool failed: ") + output);
}

void UsePrivateFolders(const QString &folder)
{
    const QString home = QDir(folder).filePath(QStringLiteral("home"));
    const QString temp = QDir(folder).filePath(QStringLiteral("tmp"));
    QDir().mkpath(home);
    QDir().mkpath(temp);
    // Programs started later with QProcess inherit these variables, since QProcess passes on the
    // process environment by default.
    qputenv("HOME", QFile::encodeName(home));
    qputenv("TMPDIR", QFile::encodeName(temp));
    // Removed so values from the surrounding environment cannot point this process or its children
    // at other folders.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
}

} // namespace androidfixture
