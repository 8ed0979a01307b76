/*
 * Splits paths into names and extensions, classifies picture files, and walks folder trees to
 * delete, copy and count entries. Deleting and copying recurse only through real sub-folders. A
 * symbolic link is handled as one entry, removed or replaced without being entered. Both stop at
 * the first entry that fails, and CopyFolder reports that entry's path and reason through its
 * optional failure text. CompareNatural orders names by reading their digit runs as numbers.
 */
#include "toolchain/fileutils.h"

#include "toolchain/folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

// Hidden and system entries are included so that a delete empties the folder completely and a copy
// misses no file. "." and ".." are left out so the walk never revisits the folder or its parent.
const QDir::Filters kAllEntries =
    QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;

// Version-control bookkeeping that must never reach a copy.
const QString kSkippedName = QStringLiteral(".svn");

QString FileNameOf(const QString &path)
{
    // Both '/' and the native separator end a folder part. With neither, lastIndexOf gives -1 and
    // the whole path is the name.
    const int slash =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
    return path.mid(slash + 1);
}

bool IsLinkOrFile(const QFileInfo &info)
{
    // isDir reports a link to a folder as a folder, so the link test decides first.
    return info.isSymLink() || !info.isDir();
}

} // namespace

QString ExtractFileTitle(const QString &path)
{
    const QString name = FileNameOf(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot counts, so "a.tar.gz" gives "a.tar". A name such as ".profile" has its dot
    // at index 0 and gives empty text.
    return dot < 0 ? name : name.left(dot);
}

QString LowerFileExt(const QString &path)
{
    const QString name = FileNameOf(path);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // ".profile" gives ".profile", and "a.tar.gz" gives ".gz".
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

bool IsImageFile(const QString &path)
{
    static const QStringList extensions = {
        QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".jpe"),
        QStringLiteral(".jif"), QStringLiteral(".gif"),  QStringLiteral(".png"),
        QStringLiteral(".tif"), QStringLiteral(".tiff"), QStringLiteral(".fax"),
        QStringLiteral(".g3n"), QStringLiteral(".bmp"),  QStringLiteral(".ico"),
        QStringLiteral(".pcx"), QStringLiteral(".dib"),  QStringLiteral(".rle")};
    return extensions.contains(LowerFileExt(path));
}

bool IsPageImageFile(const QString &path)
{
    static const QStringList extensions = {QStringLiteral(".jpg"), QStringLiteral(".gif"),
                                           QStringLiteral(".png"), QStringLiteral(".jpeg")};
    return extensions.contains(LowerFileExt(path));
}

QString RemoveInvalidFileNameChars(const QString &text)
{
    static const QString invalid = QStringLiteral("/\\:*?\"<>|");
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!invalid.contains(c))
            result += c;
    }
    return result;
}

bool DeleteFolder(const QString &folder)
{
    // With a trailing separator the system would look through a link.
    const QFileInfo self(ExcludeBackslash(folder));
    if (self.isSymLink() || !self.isDir())
        return false;
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(kAllEntries);
    for (const QFileInfo &entry : entries) {
        if (IsLinkOrFile(entry)) {
            if (!QFile::remove(entry.filePath()))
                break;
        } else if (!DeleteFolder(entry.filePath())) {
            break;
        }
    }
    // After a failed entry the loop stops and the folder is not empty. rmdir then fails, so false
    // travels up through every level of the recursion.
    return dir.rmdir(dir.absolutePath());
}

bool CopyFolder(const QString &source, const QString &target, QString *failure)
{
    const auto fail = [failure](const QString &path, const QString &reason) {
        if (failure)
            *failure = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    const auto failWithErrno = [&fail](const QString &path) {
        // When the failed call left errno at zero, the text for EIO is given, so the reason is
        // never an empty success message.
        return fail(path, QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO)));
    };
    QDir targetDir(target);
    // errno is cleared before each step, so an earlier unrelated error is never reported for this
    // path.
    errno = 0;
    if (!targetDir.exists() && !QDir().mkpath(target))
        return failWithErrno(target);
    // Nothing to copy is no failure: callers check for a source they require.
    if (!QFileInfo(source).isDir())
        return true;

    const QFileInfoList entries = QDir(source).entryInfoList(kAllEntries);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == kSkippedName)
            continue;
        const QString destination = targetDir.filePath(entry.fileName());
        errno = 0;
        // For a real folder, whatever sits at the destination is removed first. The copy below
        // then replaces the sub-folder whole rather than merging into it.
        if (entry.isDir() && !entry.isSymLink()) {
            const QFileInfo existing(destination);
            if (existing.isDir() && !existing.isSymLink()) {
                if (!DeleteFolder(destination))
                    return failWithErrno(destination);
            } else if (existing.exists() || existing.isSymLink()) {
                if (!QFile::remove(destination))
                    return failWithErrno(destination);
            }
            // failure is passed down, so the message names the deepest path that failed.
            if (!CopyFolder(entry.filePath(), destination, failure))
                return false;
        } else {
            const QFileInfo existing(destination);
            // QFile::copy does not overwrite an existing file, so any file or link at the
            // destination is removed first.
            if ((existing.exists() || existing.isSymLink()) && !QFile::remove(destination))
                return failWithErrno(destination);
            QFile file(entry.filePath());
            if (!file.copy(destination))
                return fail(destination, file.errorString());
        }
    }
    return true;
}

bool IsFolderEmpty(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return true;
    // Only files count, so a folder that holds nothing but sub-folders reads as empty.
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

int CountFilesWithExt(const QString &folder, const QString &ext)
{
    // "pdf" and ".pdf" both become ".pdf", and "X.PDF" then counts.
    const QString suffix = ext.startsWith(QLatin1Char('.')) ? ext : QLatin1Char('.') + ext;
    int count = 0;
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : files) {
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            ++count;
    }
    return count;
}

// Digit runs are compared by length once leading zeros are gone, then digit
// by digit: no number is too long. Done by hand because the collator's numeric
// mode depends on the locale backend and is missing under the C locale.
int CompareNatural(const QString &a, const QString &b, Qt::CaseSensitivity sensitivity)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            QStringView numberA = QStringView(a).mid(i, endA - i);
            QStringView numberB = QStringView(b).mid(j, endB - j);
            // Zeros are stripped down to the last digit, so "000" becomes "0" and "007" equals
            // "7".
            while (numberA.size() > 1 && numberA.front() == u'0')
                numberA = numberA.mid(1);
            while (numberB.size() > 1 && numberB.front() == u'0')
                numberB = numberB.mid(1);
            // Digit strings of equal length order the same as text and as numbers. "page2" against
            // "page10" stops here with -1, because "2" is shorter than "10".
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size() ? -1 : 1;
            if (const int order = numberA.compare(numberB))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        // Other characters compare by UTF-16 code unit, after case folding when that is asked for.
        const QChar left = sensitivity == Qt::CaseInsensitive ? a.at(i).toCaseFolded() : a.at(i);
        const QChar right = sensitivity == Qt::CaseInsensitive ? b.at(j).toCaseFolded() : b.at(j);
        if (left != right)
            return left < right ? -1 : 1;
        ++i;
        ++j;
    }
    // A name that runs out first is a prefix of the other and sorts first: "page" comes before
    // "page2".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Reached only when every part matched. "file007" and "file7" then differ by plain comparison,
    // '0' before '7', so distinct names never compare equal.
    return a.compare(b);
}
