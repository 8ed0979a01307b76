/*
 * Checks a finished package for what the stores refuse, reading the archive's own bytes because
 * alignment and compression show only there. ReadZipEntries walks the ZIP central directory into
 * TZipEntry records. StoreCheckProblems then judges each entry's name, storage and position, reads
 * the manifest through libzip and takes its target API level from an APK's binary XML or a
 * bundle's protocol-buffer XML. The readers return false, -1 or empty data on malformed input
 * instead of throwing, and the caller turns that into a problem sentence.
 */
#include "publish/storecheck.h"

#include "publish/proto/resources_xml.pb.h"

#include <QFile>
#include <QtEndian>

#include <zip.h>

namespace {

// The framework attribute android:targetSdkVersion.
const quint32 kTargetSdkAttribute = 0x01010270;

// The only folder names accepted directly below lib/; any other name there makes the entry a
// problem.
const QStringList kAbis = {QStringLiteral("armeabi"),   QStringLiteral("armeabi-v7a"),
                           QStringLiteral("arm64-v8a"), QStringLiteral("x86"),
                           QStringLiteral("x86_64"),    QStringLiteral("mips"),
                           QStringLiteral("mips64"),    QStringLiteral("riscv64")};

struct TZipEntry
{
    QString name;
    // The ZIP compression method; 0 means stored uncompressed, the only form the resource table
    // may take.
    quint16 method = 0;
    qint64 dataOffset = -1;
};

// No bounds check: callers make sure at plus 2 (or plus 4 for U32) lies within data.
quint16 U16(const QByteArray &data, qint64 at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 U32(const QByteArray &data, qint64 at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// The entries as the central directory lists them, each with where its data
// starts: alignment is a property of the file, which zip libraries hide.
bool ReadZipEntries(const QByteArray &zip, QList<TZipEntry> &entries)
{
    const qint64 size = zip.size();
    qint64 end = -1;
    // The end-of-central-directory record is at least 22 bytes long and may be followed by a
    // comment of up to 0xffff bytes, so only that range is searched, backwards. A file under 22
    // bytes finds no record.
    for (qint64 at = size - 22; at >= 0 && at >= size - 22 - 0xffff; --at) {
        if (U32(zip, at) == 0x06054b50) {
            end = at;
            break;
        }
    }
    if (end < 0)
        return false;
    // The record holds the total entry count at offset 10 and the central directory's start at
    // offset 16.
    const quint16 count = U16(zip, end + 10);
    qint64 at = U32(zip, end + 16);
    for (int i = 0; i < count; ++i) {
        if (at + 46 > size || U32(zip, at) != 0x02014b50)
            return false;
        const quint16 nameLength = U16(zip, at + 28);
        // Each central header is 46 fixed bytes followed by the name, extra field and comment,
        // whose lengths sit at offsets 28, 30 and 32.
        const qint64 next = at + 46 + nameLength + U16(zip, at + 30) + U16(zip, at + 32);
        const qint64 local = U32(zip, at + 42);
        if (next > size || local + 30 > size || U32(zip, local) != 0x04034b50)
            return false;
        TZipEntry entry;
        entry.name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        entry.method = U16(zip, at + 10);
        // The local header's own name and extra lengths are used, since its extra field may differ
        // from the central copy. Example: a local header at 0 with a 14-byte name and no extra
        // field puts the data at 44, which is 4-byte aligned.
        entry.dataOffset = local + 30 + U16(zip, local + 26) + U16(zip, local + 28);
        entries.append(entry);
        at = next;
    }
    return true;
}

QByteArray ReadEntry(const QString &packageFile, const QString &name)
{
    int error = 0;
    // libzip is used here only to read one entry's bytes. Any failure returns empty data, which
    // the manifest readers turn into -1.
    zip_t *zip = zip_open(QFile::encodeName(packageFile).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return QByteArray();
    QByteArray data;
    zip_stat_t stat;
    if (zip_stat(zip, name.toUtf8().constData(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t *file = zip_fopen_index(zip, stat.index, 0)) {
            data.resize(qsizetype(stat.size));
            // A short read clears the data, so a partial entry is never parsed.
            if (zip_fread(file, data.data(), stat.size) != zip_int64_t(stat.size))
                data.clear();
            zip_fclose(file);
        }
    }
    zip_discard(zip);
    return data;
}

// lib/, lib/<abi>/ and lib/<abi>/<name>.so; nothing deeper.
bool IsNativeLibraryEntry(const QString &name)
{
    // Examples: "lib/" and "lib/x86/libfoo.so" pass, while "lib/foo.so", "lib/sparc/a.so" and
    // "lib/x86/sub/a.so" fail.
    const QStringList parts = name.split(QLatin1Char('/'));
    if (parts.size() == 2)
        return parts.at(1).isEmpty();
    if (parts.size() != 3 || !kAbis.contains(parts.at(1)))
        return false;
    return parts.at(2).isEmpty() || parts.at(2).endsWith(QLatin1String(".so"));
}

// A bundle's modules hold what an APK holds at its root.
const QString kBundleBase = QStringLiteral("base/");

// The target API level in a protocol-buffer manifest: uses-sdk below the
// root.
int ProtoManifestTargetSdk(const QByteArray &manifest)
{
    // Only direct children of the root are searched, and the first attribute with the target-SDK
    // resource id decides. A compiled primitive gives its integer; otherwise the raw text is
    // parsed, and text that cannot be parsed gives -1.
    aapt::pb::XmlNode root;
    if (!root.ParseFromArray(manifest.constData(), int(manifest.size())) || !root.has_element())
        return -1;
    for (const aapt::pb::XmlNode &child : root.element().child()) {
        if (!child.has_element() || child.element().name() != "uses-sdk")
            continue;
        for (const aapt::pb::XmlAttribute &attribute : child.element().attribute()) {
            if (attribute.resource_id() != kTargetSdkAttribute)
                continue;
            if (attribute.has_compiled_item() && attribute.compiled_item().has_prim())
                return attribute.compiled_item().prim().int_decimal_value();
            bool ok = false;
            const int value = QString::fromStdString(attribute.value()).toInt(&ok);
            return ok ? value : -1;
        }
    }
    return -1;
}

} // namespace

// Only whole ".." elements count: "a/../b" and "/a" are refused, while "a/..b" is accepted.
bool IsSafeEntryName(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

int BinaryManifestTargetSdk(const QByteArray &xml)
{
    // Chunks: a file header, then the string pool, the resource map and the
    // tree, each with type, header size and total size.
    if (xml.size() < 8 || U16(xml, 0) != 0x0003)
        return -1;
    QList<quint32> resourceIds;
    // The walk starts after the file header, whose size sits at offset 2, and each step adds the
    // chunk's total size. Chunk sizes under 8 are refused, so the walk always advances.
    qint64 at = U16(xml, 2);
    while (at + 8 <= xml.size()) {
        const quint16 type = U16(xml, at);
        const quint16 headerSize = U16(xml, at + 2);
        const quint32 chunkSize = U32(xml, at + 4);
        if (chunkSize < 8 || at + qint64(chunkSize) > xml.size())
            return -1;
        // The resource map gives, by string-pool index, the resource id of each attribute name. It
        // must come before an element for that element's attributes to be matched.
        if (type == 0x0180) {
            for (qint64 id = at + headerSize; id + 4 <= at + chunkSize; id += 4)
                resourceIds.append(U32(xml, id));
        } else if (type == 0x0102 && headerSize >= 16 && headerSize + 20u <= chunkSize) {
            const qint64 ext = at + headerSize;
            const quint16 attributeStart = U16(xml, ext + 8);
            const quint16 attributeSize = U16(xml, ext + 10);
            const quint16 attributeCount = U16(xml, ext + 12);
            for (int i = 0; i < attributeCount; ++i) {
                const qint64 attr = ext + attributeStart + qint64(i) * attributeSize;
                if (attr + 20 > at + chunkSize)
                    return -1;
                // Each attribute holds its name's string index at offset 4 and a typed value whose
                // type byte is at 15 and whose data is at 16.
                const quint32 name = U32(xml, attr + 4);
                const quint8 valueType = quint8(xml.at(attr + 15));
                // Typed integers: decimal or hexadecimal.
                if (name < quint32(resourceIds.size()) &&
                    resourceIds.at(name) == kTargetSdkAttribute &&
                    (valueType == 0x10 || valueType == 0x11))
                    return int(U32(xml, attr + 16));
            }
        }
        at += chunkSize;
    }
    return -1;
}

QStringList StoreCheckProblems(const QString &packageFile)
{
    QFile file(packageFile);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("%1 cannot be read: %2").arg(packageFile, file.errorString())};
    // The whole package is read into memory so that raw offsets can be examined.
    const QByteArray zip = file.readAll();
    QList<TZipEntry> entries;
    if (!ReadZipEntries(zip, entries))
        return {QStringLiteral("%1 is no zip archive").arg(packageFile)};

    // Only the file suffix, in any letter case, decides whether the package is read as a bundle.
    const bool bundle = packageFile.endsWith(QLatin1String(".aab"), Qt::CaseInsensitive);
    QStringList problems;
    bool hasResourceTable = false;
    for (TZipEntry entry : entries) {
        // Names below base/ are judged as an APK's root names would be, e.g. "base/lib/x86/a.so"
        // as "lib/x86/a.so". Entries of other modules keep their full names.
        if (bundle && entry.name.startsWith(kBundleBase))
            entry.name = entry.name.mid(kBundleBase.size());
        if (!IsSafeEntryName(entry.name))
            problems << QStringLiteral("the entry name \"%1\" starts with \"/\" or holds \"..\"")
                            .arg(entry.name);
        if (entry.name == QLatin1String("resources.arsc")) {
            hasResourceTable = true;
            // Alignment is checked only for a stored table; a compressed one is already a problem.
            if (entry.method != 0)
                problems << QStringLiteral("resources.arsc is compressed");
            else if (entry.dataOffset % 4 != 0)
                problems << QStringLiteral("resources.arsc is not 4-byte aligned");
        }
        if (entry.name.startsWith(QLatin1String("lib/")) && !IsNativeLibraryEntry(entry.name))
            problems << QStringLiteral("%1 is in lib/ but no native library of lib/<abi>/")
                            .arg(entry.name);
    }
    // A bundle's resource table is made into resources.arsc by the store.
    if (!hasResourceTable && !bundle)
        problems << QStringLiteral("the package has no resources.arsc");

    // An unreadable or absent manifest gives -1 and so the no-target message. A target of 35, for
    // example, is reported as below 36.
    const int target =
        bundle ? ProtoManifestTargetSdk(
                     ReadEntry(packageFile, QStringLiteral("base/manifest/AndroidManifest.xml")))
               : BinaryManifestTargetSdk(
                     ReadEntry(packageFile, QStringLiteral("AndroidManifest.xml")));
    if (target < 0)
        problems << QStringLiteral("the manifest names no target API level");
    else if (target < kStoreTargetSdk)
        problems
            << QStringLiteral("the app targets API %1, below %2").arg(target).arg(kStoreTargetSdk);
    return problems;
}
