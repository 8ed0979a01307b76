/*
 * Packs a magazine project and every file it refers to into a flat zip package with libzip, and
 * unpacks such a package into a folder below the magazines folder. MapProjectFiles is the shared
 * walk over all stored paths. Export passes it a mapper that gives each existing file a unique
 * entry name and records the file for the archive. Import passes one that points paths at the
 * unpacked files or clears them. Import checks every entry name before writing, extracts into a
 * staging folder next to the target, rewrites the project there and only then swaps the folder
 * into place.
 */
#include "acquire/projectpackage.h"

#include "model/embeddedinfo.h"
#include "model/gifembeddedinfo.h"
#include "persist/messagetable.h"
#include "persist/projectfile.h"
#include "persist/projectstage.h"
#include "persist/user.h"
#include "toolchain/apperror.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <zip.h>

namespace {

// Message entry numbers handed to FormatMessageOr together with the fallback text written at each
// use.
const int kExportFailedEntry = 210;
const int kUnpackFailedEntry = 212;
const int kBadEntryNameEntry = 213;
const int kUnreadableEntryEntry = 214;
const int kCannotWriteEntry = 147;

QString BareFileName(const QString &path)
{
    // Either separator counts, so Windows-style stored paths reduce too, for example
    // "C:\pics\a.jpg" to "a.jpg". With no separator, cut is -1 and mid(0) returns the whole path.
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString MapOne(const QString &path, const TFilePathMapper &mapper)
{
    // Empty fields stay empty without reaching the mapper, so an unset path never becomes a
    // package entry or a cleared path.
    return path.isEmpty() ? path : mapper(path);
}

void MapObjectFiles(TEmbeddedInfos &infos, const TFilePathMapper &mapper)
{
    for (int i = 0; i < infos.Count(); ++i) {
        // Slots can be empty; only those that exist carry an info to map.
        if (!infos.Exists(i))
            continue;
        TEmbeddedInfo *info = infos.getEmbeddedInfo(i);
        switch (infos.getEmbeddedType(i)) {
        case et_Image: {
            auto *image = static_cast<TImageEmbeddedInfo *>(info);
            // Only file-backed resources are mapped; other resource types keep their value.
            if (image->resourceType() == ert_FromFile)
                image->setResourceFile(MapOne(image->resourceFile(), mapper));
            break;
        }
        case et_Audio:
        case et_Video: {
            auto *media = static_cast<TMediaEmbeddedInfo *>(info);
            if (media->resourceType() == ert_FromFile)
                media->setResourceFile(MapOne(media->resourceFile(), mapper));
            break;
        }
        case et_Gif: {
            auto *gif = static_cast<TGifEmbeddedInfo *>(info);
            // The frame list is copied before clearFrame empties it. Frames the mapper turns into
            // empty text are dropped rather than kept as blank entries.
            const QStringList frames = gif->frames();
            gif->setResourceFile(MapOne(gif->resourceFile(), mapper));
            gif->clearFrame();
            for (const QString &frame : frames) {
                const QString mapped = MapOne(frame, mapper);
                if (!mapped.isEmpty())
                    gif->addFrame(mapped);
            }
            break;
        }
        default:
            break;
        }
    }
}

// A name the importer's checks accept, as close to the file's own as possible.
QString SafeEntryName(const QString &fileName)
{
    // Control characters are removed and trailing dots and spaces are chopped, because
    // EntryNameProblem rejects names that hold them.
    QString name = RemoveInvalidFileNameChars(fileName);
    name.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    // If cleaning still leaves a rejected name, such as an empty or reserved one, the entry
    // becomes "file" followed by LowerFileExt of the original name.
    if (!EntryNameProblem(name).isEmpty())
        name = QStringLiteral("file") + LowerFileExt(fileName);
    return name;
}

// The name itself, or name_2, name_3 ... before the extension, whichever is
// still free. Letter case does not make names different: the package may be
// unpacked where it does not.
QString UniqueEntryName(const QString &name, QSet<QString> &used)
{
    QString candidate = name;
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Names are compared in lower case. If "a.jpg" is used, "A.jpg" becomes "A_2.jpg" and then
    // "A_3.jpg". The suffix is only the last extension, so "x.tar.gz" becomes "x.tar_2.gz".
    for (int n = 2; used.contains(candidate.toLower()); ++n)
        candidate = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(suffix);
    used.insert(candidate.toLower());
    return candidate;
}

QString ZipErrorText(int code)
{
    // Turns a bare libzip error code, such as one from zip_open or zip_fclose, into its text. It
    // uses a temporary zip_error_t that must be finished afterwards.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Owns one zip_t. If Close never succeeded, the destructor discards the archive, so a throw before
// Close leaves any existing package file unchanged. Copying is deleted so two objects never
// discard the same handle.
class TZipArchive
{
public:
    TZipArchive() = default;
    ~TZipArchive()
    {
        if (fArchive)
            zip_discard(fArchive);
    }
    TZipArchive(const TZipArchive &) = delete;
    TZipArchive &operator=(const TZipArchive &) = delete;

    // Empty text when opened, else the reason.
    QString Open(const QString &path, int flags)
    {
        int error = 0;
        fArchive = zip_open(QFile::encodeName(path).constData(), flags, &error);
        return fArchive ? QString() : ZipErrorText(error);
    }
    zip_t *get() const { return fArchive; }
    // Reads the last error of the open archive. It is only meaningful after a successful Open.
    QString LastError() const { return QString::fromUtf8(zip_strerror(fArchive)); }

    // The file is read only when the archive is closed.
    bool AddFile(const QString &name, const QString &path)
    {
        // Start 0 and length -1 select the whole file.
        zip_source_t *source =
            zip_source_file(fArchive, QFile::encodeName(path).constData(), 0, -1);
        if (!source)
            return false;
        // A source that zip_file_add accepted belongs to the archive. Only a rejected one must be
        // freed here.
        if (zip_file_add(fArchive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            return false;
        }
        return true;
    }

    // Writes the archive to a new file and only then puts it in place.
    bool Close()
    {
        if (zip_close(fArchive) != 0)
            return false;
        // The handle is cleared only on success. After a failed close, the destructor still
        // discards it.
        fArchive = nullptr;
        return true;
    }

private:
    zip_t *fArchive = nullptr;
};

// Both helpers never return, so callers need no code path after them.
[[noreturn]] void FailUnpack(const QString &package, const QString &reason)
{
    throw TError(FormatMessageOr(kUnpackFailedEntry, {package, reason},
                                 QStringLiteral("The package %s cannot be unpacked: %s.\n"
                                                "Nothing was unpacked.")));
}

[[noreturn]] void FailWrite(const QString &path, const QString &reason)
{
    throw TError(FormatMessageOr(
        kCannotWriteEntry, {path, reason},
        QStringLiteral("%s cannot be written: %s.\nPlease choose a folder you can write to, "
                       "or free some space on its disk.")));
}

// One archive entry: its libzip index, its name as stored, and its uncompressed size, which is 0
// when libzip does not report one.
struct TEntry
{
    zip_uint64_t index = 0;
    QString name;
    zip_uint64_t size = 0;
};

// Every entry's name checked; throws naming the first that cannot be a file
// of the magazine's folder.
QList<TEntry> CheckedEntries(zip_t *archive, const QString &package)
{
    QList<TEntry> entries;
    QSet<QString> seen;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // ZIP_FL_ENC_GUESS lets libzip decode names that are not flagged as UTF-8, so stat.name
        // can be read as UTF-8.
        if (zip_stat_index(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS, &stat) != 0 || !stat.name)
            FailUnpack(package, QString::fromUtf8(zip_strerror(archive)));
        TEntry entry;
        entry.index = zip_uint64_t(i);
        entry.name = QString::fromUtf8(stat.name);
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        QString problem = EntryNameProblem(entry.name);
        // Duplicates are compared in lower case, because a case-insensitive disk would make two
        // such entries one file. A problem found by EntryNameProblem is reported first.
        if (problem.isEmpty() && seen.contains(entry.name.toLower()))
            problem = QStringLiteral("appears twice");
        if (!problem.isEmpty())
            throw TError(FormatMessageOr(kBadEntryNameEntry, {package, entry.name, problem},
                                         QStringLiteral("The package %s cannot be unpacked: its "
                                                        "entry \"%s\" %s.\nNothing was "
                                                        "unpacked.")));
        seen.insert(entry.name.toLower());
        entries << entry;
    }
    return entries;
}

void ExtractEntry(zip_t *archive, const TEntry &entry, const QString &folder,
                  const QString &package)
{
    const auto unreadable = [&](const QString &reason) {
        throw TError(FormatMessageOr(kUnreadableEntryEntry, {package, entry.name, reason},
                                     QStringLiteral("The package %s could not be unpacked: its "
                                                    "entry \"%s\" cannot be read (%s).\nNothing "
                                                    "was unpacked.")));
    };
    // Each failure path below closes source before throwing, since the throw skips the close at
    // the end.
    zip_file_t *source = zip_fopen_index(archive, entry.index, 0);
    if (!source)
        unreadable(QString::fromUtf8(zip_strerror(archive)));
    const QString target = folder + entry.name;
    QFile file(target);
    // NewOnly refuses an existing file. Entry names are unique and the staging folder is new, so
    // this fails only on a real write problem.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        zip_fclose(source);
        FailWrite(target, file.errorString());
    }
    // The entry is streamed in 64 KiB chunks instead of being held whole in memory.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(source, buffer.data(), zip_uint64_t(buffer.size()));
        if (read < 0) {
            const QString reason = QString::fromUtf8(zip_file_strerror(source));
            zip_fclose(source);
            unreadable(reason);
        }
        if (read == 0)
            break;
        total += zip_uint64_t(read);
        if (file.write(buffer.constData(), read) != read) {
            zip_fclose(source);
            FailWrite(target, file.errorString());
        }
    }
    const int closed = zip_fclose(source);
    if (closed != 0)
        unreadable(ZipErrorText(closed));
    // The bytes read must match the size the entry recorded in CheckedEntries.
    if (total != entry.size)
        unreadable(QStringLiteral("it is shorter than recorded"));
    // The flush reports write errors, such as a full disk, that buffered writes may still hold
    // back.
    if (!file.flush() || file.error() != QFileDevice::NoError)
        FailWrite(target, file.errorString());
    file.close();
}

// Drops the pages whose picture was cleared.
void DropPagesWithoutPicture(TImageInfoPool &pool)
{
    // Release takes every page out of the pool. Pages whose picture the import mapping cleared are
    // deleted here, and the rest go back in their old order.
    const TImageInfoList pages = pool.Release();
    for (TImageInfo *page : pages) {
        if (page->resourceImage().isEmpty())
            delete page;
        else
            pool.put(page);
    }
}

// Puts the staged folder in the target's place; an existing target is moved
// aside first and removed only once the new one is in place.
void SwapIntoPlace(const QString &staged, const QString &target)
{
    QDir dir;
    QString aside;
    // The symlink test covers a dangling link, which exists() reports as missing.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        // The aside name is the target plus ".old-" and the first 8 characters of a fresh UUID, so
        // it does not clash with an earlier leftover.
        aside = target + QStringLiteral(".old-") +
                QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
        if (!dir.rename(target, aside))
            FailWrite(target, QStringLiteral("the existing folder cannot be moved aside"));
    }
    if (!dir.rename(staged, target)) {
        // If the staged folder cannot take the target's place, the old folder is moved back before
        // throwing.
        if (!aside.isEmpty())
            dir.rename(aside, target);
        FailWrite(target, QStringLiteral("the unpacked folder cannot be moved into place"));
    }
    if (!aside.isEmpty()) {
        // A real folder is deleted with its contents. A link or file is only removed itself, so
        // nothing is deleted through a link.
        if (QFileInfo(aside).isDir() && !QFileInfo(aside).isSymLink())
            DeleteFolder(aside);
        else
            QFile::remove(aside);
    }
}

} // namespace

void MapProjectFiles(TUser &user, const TImageInfoList &pages, const TFilePathMapper &mapper)
{
    for (TImageInfo *page : pages) {
        // Each field is replaced by what the mapper returns, so a mapper that returns empty text
        // clears the field.
        page->setResourceImage(MapOne(page->resourceImage(), mapper));
        page->setResourceFile(MapOne(page->resourceFile(), mapper));
        page->setAudioFile(MapOne(page->audioFile(), mapper));
        MapObjectFiles(page->embeddedInfos(), mapper);
    }
    user.coverPath = MapOne(user.coverPath, mapper);
    user.loadingIcon = MapOne(user.loadingIcon, mapper);
    user.applicationIcon = MapOne(user.applicationIcon, mapper);
    user.thumbnailIcon = MapOne(user.thumbnailIcon, mapper);
}

QString EntryNameProblem(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    static const QRegularExpression reserved(
        QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unholdable(QStringLiteral("[:*?\"<>|\\x00-\\x1f\\x7f]"));
    // Checks run in this order and the first match is reported. For example, "../x" reports
    // leading out rather than a folder part.
    if (name.isEmpty() || name == QLatin1String("."))
        return QStringLiteral("has no name");
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return QStringLiteral("is an absolute path");
    if (drive.match(name).hasMatch())
        return QStringLiteral("names a drive");
    // Both separators split, so "a/b" and "a\b" are both rejected.
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (parts.contains(QStringLiteral("..")))
        return QStringLiteral("leads out of the magazine's folder");
    if (parts.size() > 1)
        return QStringLiteral("has a folder part");
    if (unholdable.match(name).hasMatch() || name.endsWith(QLatin1Char('.')) ||
        name.endsWith(QLatin1Char(' ')))
        return QStringLiteral("holds characters a file name cannot hold");
    // Reserved device names are matched in any case and with any extension, for example "NUL.txt"
    // or "com1.jpg".
    if (reserved.match(name).hasMatch())
        return QStringLiteral("is a name the system reserves");
    // The limit counts bytes of the local encoding, not characters.
    if (QFile::encodeName(name).size() > 255)
        return QStringLiteral("is too long for a file name");
    return QString();
}

void WriteProjectPackage(const QString &packagePath, const QString &projectFile,
                         const TUser &current)
{
    const auto fail = [&](const QString &reason) {
        throw TError(FormatMessageOr(kExportFailedEntry, {packagePath, reason},
                                     QStringLiteral("The magazine could not be exported to the "
                                                    "package %s: %s")));
    };
    // The project is staged from the saved file; its settings, custom data and pages are what get
    // rewritten and packed.
    TStagedProject staged = StageProjectFile(projectFile, current);
    const QString projectName = SafeEntryName(QFileInfo(projectFile).fileName());

    // The project file's entry name is reserved first, so no referred file can take it.
    QSet<QString> used{projectName.toLower()};
    QHash<QString, QString> entryOfFile;
    QList<QPair<QString, QString>> files; // entry name, source
    MapProjectFiles(*staged.settings, staged.pages->list(), [&](const QString &path) {
        const QFileInfo info(path);
        // Paths that are not existing files keep only their bare name and add no entry.
        if (!info.isFile())
            return BareFileName(path);
        const QString source = info.absoluteFilePath();
        // The same source file, found by absolute path, keeps one entry however often it is
        // referred to. Two different "cover.jpg" files become "cover.jpg" and "cover_2.jpg".
        auto found = entryOfFile.constFind(source);
        if (found != entryOfFile.constEnd())
            return found.value();
        const QString name = UniqueEntryName(SafeEntryName(info.fileName()), used);
        entryOfFile.insert(source, name);
        files.append({name, source});
        return name;
    });

    // The rewritten project is saved in a private temporary folder. The folder and that copy are
    // removed when work goes out of scope, after the archive has read them.
    QTemporaryDir work(GetPrivateTempFolder() + QStringLiteral("package-XXXXXX"));
    if (!work.isValid())
        fail(work.errorString());
    const QString packedProject = work.filePath(projectName);
    try {
        // SaveProjectFile can fail by returning false or by throwing. Both become an export
        // failure.
        if (!SaveProjectFile(packedProject, *staged.settings, staged.custom, staged.pages->list()))
            fail(QStringLiteral("the magazine file cannot be written"));
    } catch (const TError &error) {
        fail(error.message());
    }

    TZipArchive zip;
    // ZIP_TRUNCATE discards the old contents, but only when the archive is closed.
    const QString opened = zip.Open(packagePath, ZIP_CREATE | ZIP_TRUNCATE);
    if (!opened.isEmpty())
        fail(opened);
    if (!zip.AddFile(projectName, packedProject))
        fail(zip.LastError());
    for (const auto &[name, source] : files) {
        if (!zip.AddFile(name, source))
            fail(QStringLiteral("%1: %2").arg(source, zip.LastError()));
    }
    // Sources are read here, so a file removed after mapping fails now. The throw lets the
    // destructor discard the archive.
    if (!zip.Close())
        fail(zip.LastError());
}

QString PackageTargetFolder(const QString &packagePath, const QString &magazinesFolder)
{
    return IncludeBackslash(magazinesFolder) + ExtractFileTitle(packagePath);
}

QString FindProjectFile(const QString &folder)
{
    // The list is sorted by name, so the choice is the same on every run when several ".xml" files
    // exist. Hidden files count.
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden, QDir::Name);
    if (names.isEmpty())
        return QString();
    return IncludeBackslash(folder) + names.last();
}

TPackageImport ImportProjectPackage(const QString &packagePath, const QString &magazinesFolder,
                                    const TUser &current, const TAskUser &ask)
{
    const QString title = ExtractFileTitle(packagePath);
    // The title is checked like an entry name because it becomes both the target folder name and
    // part of the staging name.
    if (!EntryNameProblem(title).isEmpty())
        FailUnpack(packagePath,
                   QStringLiteral("its name gives no folder name for the magazine; please "
                                  "rename the package"));

    TZipArchive zip;
    // ZIP_CHECKCONS makes libzip check the archive's consistency when it is opened, so a damaged
    // package fails before any entry is read.
    const QString opened = zip.Open(packagePath, ZIP_RDONLY | ZIP_CHECKCONS);
    if (!opened.isEmpty())
        FailUnpack(
            packagePath,
            QStringLiteral("it is not a magazine package or it is damaged (%1)").arg(opened));
    // All names are checked here, before any folder is made or anything is written.
    const QList<TEntry> entries = CheckedEntries(zip.get(), packagePath);

    if (!QDir().mkpath(magazinesFolder))
        FailWrite(magazinesFolder, QStringLiteral("the folder cannot be made"));
    zip_uint64_t needed = 0;
    for (const TEntry &entry : entries)
        needed += entry.size;
    const QStorageInfo storage(magazinesFolder);
    // The sum of the recorded sizes must fit in the free space. When the volume cannot be queried,
    // the check is skipped.
    if (storage.isValid() && zip_uint64_t(storage.bytesAvailable()) < needed)
        FailWrite(magazinesFolder, QStringLiteral("%1 bytes are needed, %2 are free")
                                       .arg(needed)
                                       .arg(storage.bytesAvailable()));

    // Staging inside magazinesFolder keeps the final rename on one file system. Any throw from
    // here on lets the QTemporaryDir destructor remove the staging folder.
    QTemporaryDir staging(IncludeBackslash(magazinesFolder) + QLatin1Char('.') + title +
                          QStringLiteral("-XXXXXX"));
    if (!staging.isValid())
        FailWrite(magazinesFolder, staging.errorString());
    const QString stagedFolder = IncludeBackslash(staging.path());
    QSet<QString> packed;
    for (const TEntry &entry : entries) {
        ExtractEntry(zip.get(), entry, stagedFolder, packagePath);
        packed.insert(entry.name);
    }

    const QString stagedProject = FindProjectFile(stagedFolder);
    if (stagedProject.isEmpty())
        FailUnpack(packagePath, QStringLiteral("it holds no magazine file"));
    const QString projectName = QFileInfo(stagedProject).fileName();
    TStagedProject project;
    try {
        project = StageProjectFile(stagedProject, current);
    } catch (const TError &) {
        FailUnpack(packagePath,
                   QStringLiteral("its magazine file %1 is empty or damaged").arg(projectName));
    }

    TPackageImport result;
    result.folder = PackageTargetFolder(packagePath, magazinesFolder);
    const QString targetFolder = IncludeBackslash(result.folder);
    MapProjectFiles(*project.settings, project.pages->list(), [&](const QString &path) {
        const QString name = BareFileName(path);
        // A stored path is kept only when its bare name is exactly a packed entry other than the
        // project file. For example, "D:\pics\p1.jpg" becomes the target folder plus "p1.jpg". Any
        // other path is recorded once and cleared.
        if (packed.contains(name) && name != projectName)
            return targetFolder + name;
        if (!result.clearedPaths.contains(path))
            result.clearedPaths << path;
        return QString();
    });
    DropPagesWithoutPicture(*project.pages);
    // Key stores and the app path are the importer's, never values carried in the package.
    project.settings->keyStorePath = current.keyStorePath;
    project.settings->newKeyStorePath = current.newKeyStorePath;
    project.settings->apkPath = current.apkPath;
    try {
        // The rewritten project replaces the staged copy under its own name.
        if (!SaveProjectFile(stagedProject, *project.settings, project.custom,
                             project.pages->list()))
            FailWrite(stagedProject, QStringLiteral("the magazine file cannot be written"));
    } catch (const TError &error) {
        FailWrite(stagedProject, error.message());
    }

    // If the user declines, projectFile stays empty, and the staging folder is removed when
    // staging goes out of scope.
    if (QFileInfo::exists(result.folder) &&
        !ask(FormatMessageOr(
            116, {result.folder},
            QStringLiteral("The folder %s already exists.\nDo you want to replace it with "
                           "the contents of the package?"))))
        return result;
    SwapIntoPlace(staging.path(), result.folder);
    // The staging path has been renamed into the target, so QTemporaryDir must no longer remove
    // it.
    staging.setAutoRemove(false);
    result.projectFile = targetFolder + projectName;
    return result;
}
