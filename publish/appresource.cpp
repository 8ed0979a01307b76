/*
 * Finds an app template below the resource root, checks its enciphered code file against a stored
 * MD5 digest, and copies the template into a staging folder where the code file is deciphered. The
 * root and the template folder name are set at construction. fClasses holds the code-file records
 * that FindClasses, ValidateClasses and CopyResources look up by index. CopyResources reports the
 * first failing path and its reason through an optional string.
 */
#include "publish/appresource.h"

#include "publish/rc4.h"
#include "publish/templatekey.h"
#include "toolchain/fileutils.h"
#include "toolchain/folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace {

// Removes an existing target first, because QFile::copy does not overwrite; false if that removal
// or the copy fails.
bool CopyOver(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(source, target);
}

} // namespace

TAppResource::TAppResource(const QString &folder)
    : fResourceRoot(GetProgramFolder() + QStringLiteral("Resources") + QDir::separator()),
      fBookFolder(folder)
{}

void TAppResource::SetResourceRoot(const QString &root)
{
    fResourceRoot = IncludeBackslash(root);
}

QString TAppResource::getRootPath() const
{
    return IncludeBackslash(fResourceRoot + fBookFolder);
}

QString TAppResource::BookFolder() const
{
    // The process-wide generator is seeded once from the system's entropy;
    // reseeding it from the clock would hand two quick calls the same name.
    QString name = fBookFolder;
    for (int i = 0; i < 10; ++i)
        name += QChar(u'0' + QRandomGenerator::global()->bounded(1, 9));
    return name;
}

TClassesInfo TAppResource::FindClasses(int index) const
{
    // Linear scan: with duplicate indices the first record wins, and an unknown index yields a
    // record whose INFO_FILE is empty, which callers treat as absent.
    for (const TClassesInfo &info : fClasses) {
        if (info.INFO_INDEX == index)
            return info;
    }
    return TClassesInfo();
}

bool TAppResource::ValidateClasses(int index) const
{
    const TClassesInfo info = FindClasses(index);
    if (info.INFO_FILE.isEmpty())
        return false;
    QFile file(getRootPath() + info.INFO_FILE);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return false;
    // toHex gives lower-case digits, so the stored digest must be lower case to match.
    return QString::fromLatin1(hash.result().toHex()) == info.INFO_MD5;
}

bool TAppResource::CopyResources(const QString &destPath, int index, QString *failure) const
{
    // Fills failure, when given, with the native-style path and reason, and always returns false
    // so callers can return its result directly.
    const auto fail = [failure](const QString &path, const QString &reason) {
        if (failure)
            *failure = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    const auto systemReason = [] {
        // Falls back to EIO when the failing call left errno at zero, so the message never reads
        // as success.
        return QString::fromLocal8Bit(std::strerror(errno != 0 ? errno : EIO));
    };
    const QString missing = QStringLiteral("missing from the app template");
    const QString root = getRootPath();
    const QString dest = IncludeBackslash(destPath);
    // errno is cleared before each system step so systemReason reports that step's error, not a
    // stale one.
    errno = 0;
    if (!QDir().mkpath(dest + QStringLiteral("res")))
        return fail(dest + QStringLiteral("res"), systemReason());

    // pdf.js lies below assets/, where stores do not take it for native
    // code; lib/ is for native libraries, which the templates may lack.
    for (const char *folder : {"res/drawable", "res/raw", "res/layout", "assets/pdfjs", "lib"}) {
        const QString source = root + QLatin1String(folder);
        const bool optional = qstrcmp(folder, "lib") == 0;
        if (!QFileInfo(source).isDir()) {
            if (optional)
                continue;
            return fail(source, missing);
        }
        if (!CopyFolder(source, dest + QLatin1String(folder), failure))
            return false;
    }

    const auto copyFile = [&](const QString &name) {
        const QString source = root + name;
        if (!QFileInfo::exists(source))
            return fail(source, missing);
        errno = 0;
        if (!CopyOver(source, dest + name))
            return fail(dest + name, systemReason());
        return true;
    };
    if (!copyFile(QStringLiteral("resources.arsc")))
        return false;

    // The code file depends on index, and resources.arsc is already copied here, so a missing
    // record still leaves the earlier files in dest.
    const TClassesInfo info = FindClasses(index);
    if (info.INFO_FILE.isEmpty())
        return fail(root, missing);
    errno = 0;
    if (!DecipherCodeFile(root + info.INFO_FILE, dest + QStringLiteral("classes.dex")))
        return fail(dest + QStringLiteral("classes.dex"), systemReason());

    if (!copyFile(QStringLiteral("AndroidManifest.xml")))
        return false;
    const QString descriptor = QStringLiteral("assembly-descriptor.xml");
    // The descriptor is optional and is copied only when the template has one.
    if (QFileInfo::exists(root + descriptor))
        return copyFile(descriptor);
    return true;
}

bool DecipherCodeFile(const QString &source, const QString &target)
{
    if (QFileInfo::exists(target) && !QFile::remove(target))
        return false;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = input.readAll();
    // A short read counts as failure, so a truncated code file is never deciphered.
    if (data.size() != input.size())
        return false;

    // QSaveFile writes to a temporary file and replaces target only on commit, so a failed write
    // leaves no partial classes.dex.
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    const QByteArray plain = RC4(QByteArray(TemplateCipherKey), data);
    if (output.write(plain) != plain.size())
        return false;
    return output.commit();
}
