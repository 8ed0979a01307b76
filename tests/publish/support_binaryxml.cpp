/*
 * Parses a compiled Android XML byte array into its string pool and its start elements, keeping
 * the file offsets of string characters and attribute data so tests can find and patch them in
 * place. TReader does bounds-checked little-endian reads and throws std::runtime_error past the
 * end. ParseBinaryXml checks the outer XML chunk and then walks the inner chunks in file order,
 * handing string pools to ReadStringPool, collecting resource ids and building elements. Names are
 * resolved through PoolString as each element is read, so a string pool must come before the
 * elements that use it.
 */
#include "support_binaryxml.h"

#include <QtEndian>
#include <stdexcept>

namespace {

// Chunk type codes; the end element type is ChunkStartElement + 1 and is handled in the parse
// loop.
enum : quint16
{
    ChunkStringPool = 0x0001,
    ChunkXml = 0x0003,
    ChunkResourceMap = 0x0180,
    ChunkStartElement = 0x0102,
};

class TReader
{
public:
    // Holds a reference, so the data must outlive the reader.
    explicit TReader(const QByteArray &data) : fData(data) {}

    quint8 u8(qint64 at) const
    {
        need(at, 1);
        return quint8(fData[at]);
    }
    quint16 u16(qint64 at) const
    {
        need(at, 2);
        return qFromLittleEndian<quint16>(fData.constData() + at);
    }
    quint32 u32(qint64 at) const
    {
        need(at, 4);
        return qFromLittleEndian<quint32>(fData.constData() + at);
    }
    QByteArray bytes(qint64 at, qint64 count) const
    {
        need(at, count);
        return fData.mid(at, count);
    }

private:
    void need(qint64 at, qint64 count) const
    {
        // Rejects negative offsets and counts and any read ending past the last byte.
        if (at < 0 || count < 0 || at + count > fData.size())
            throw std::runtime_error("compiled XML: read past the end of the file");
    }
    const QByteArray &fData;
};

void ReadStringPool(const TReader &r, qint64 chunk, TBinaryXml &xml)
{
    // The table of string offsets follows the pool header directly, so headerSize locates it.
    const quint16 headerSize = r.u16(chunk + 2);
    const quint32 count = r.u32(chunk + 8);
    const quint32 flags = r.u32(chunk + 16);
    const quint32 stringsStart = r.u32(chunk + 20);
    // Flag 0x100 selects UTF-8 strings; otherwise each string is UTF-16.
    xml.utf8 = (flags & 0x100) != 0;
    for (quint32 i = 0; i < count; ++i) {
        // Each table entry is relative to the start of the string data, not to the chunk.
        qint64 at = chunk + stringsStart + r.u32(chunk + headerSize + 4 * i);
        TBinaryXmlString s;
        if (xml.utf8) {
            // UTF-16 length, then UTF-8 byte length, each one or two bytes.
            if (r.u8(at) & 0x80)
                ++at;
            ++at;
            int bytes = r.u8(at++);
            // With the high bit set the byte length takes two bytes: 0x81 then 0x05 gives (1 << 8)
            // | 5 = 261.
            if (bytes & 0x80)
                bytes = ((bytes & 0x7f) << 8) | r.u8(at++);
            s.charsOffset = at;
            s.encodedLength = bytes;
            s.text = QString::fromUtf8(r.bytes(at, bytes));
        } else {
            int units = r.u16(at);
            at += 2;
            // With the high bit set the length takes two 16-bit units: 0x8001 then 0x0002 gives (1
            // << 16) | 2 = 65538.
            if (units & 0x8000) {
                units = ((units & 0x7fff) << 16) | r.u16(at);
                at += 2;
            }
            s.charsOffset = at;
            s.encodedLength = units;
            const QByteArray raw = r.bytes(at, qint64(units) * 2);
            // The units are decoded one at a time as little-endian values, whatever the host's
            // byte order.
            QString text(units, Qt::Uninitialized);
            for (int k = 0; k < units; ++k)
                text[k] = QChar(qFromLittleEndian<quint16>(raw.constData() + 2 * k));
            s.text = text;
        }
        xml.strings.append(s);
    }
}

QString PoolString(const TBinaryXml &xml, quint32 index)
{
    // 0xffffffff stands for "no string" and gives a null QString.
    if (index == 0xffffffff)
        return {};
    if (index >= quint32(xml.strings.size()))
        throw std::runtime_error("compiled XML: string index out of range");
    return xml.strings[int(index)].text;
}

} // namespace

const TBinaryXmlAttribute *TBinaryXmlElement::attribute(quint32 resourceId,
                                                        const QString &attributeName) const
{
    for (const TBinaryXmlAttribute &a : attributes) {
        // A non-zero resource id matches by id alone; only an id of 0 falls back to matching by
        // name.
        if (resourceId != 0 ? a.resourceId == resourceId : a.name == attributeName)
            return &a;
    }
    return nullptr;
}

TBinaryXml ParseBinaryXml(const QByteArray &data)
{
    TReader r(data);
    if (r.u16(0) != ChunkXml)
        throw std::runtime_error("compiled XML: not an XML chunk");
    // The total size comes from the XML header; a file shorter than this is rejected before any
    // chunk is read.
    const qint64 end = r.u32(4);
    if (end > data.size())
        throw std::runtime_error("compiled XML: truncated");

    TBinaryXml xml;
    QVector<quint32> resourceIds;
    int depth = 0;
    // The first inner chunk starts right after the XML header, whose size is stored at offset 2.
    qint64 chunk = r.u16(2);
    while (chunk < end) {
        const quint16 type = r.u16(chunk);
        const quint16 headerSize = r.u16(chunk + 2);
        const quint32 size = r.u32(chunk + 4);
        // A size below 8 could not cover a chunk header, and a size of 0 would never advance the
        // loop.
        if (size < 8)
            throw std::runtime_error("compiled XML: bad chunk size");
        if (type == ChunkStringPool) {
            ReadStringPool(r, chunk, xml);
        } else if (type == ChunkResourceMap) {
            // Resource ids start after the map's header; entry i belongs to pool string i.
            for (quint32 at = headerSize; at + 4 <= size; at += 4)
                resourceIds.append(r.u32(chunk + at));
        } else if (type == ChunkStartElement) {
            const qint64 ext = chunk + headerSize;
            TBinaryXmlElement element;
            // depth counts open elements, so the root element gets 0.
            element.depth = depth++;
            element.name = PoolString(xml, r.u32(ext + 4));
            const quint16 attributeStart = r.u16(ext + 8);
            const quint16 attributeSize = r.u16(ext + 10);
            const quint16 attributeCount = r.u16(ext + 12);
            for (int i = 0; i < attributeCount; ++i) {
                // Attribute records start attributeStart bytes into the element extension and are
                // attributeSize bytes apart.
                const qint64 at = ext + attributeStart + qint64(i) * attributeSize;
                TBinaryXmlAttribute a;
                const quint32 nameIndex = r.u32(at + 4);
                a.name = PoolString(xml, nameIndex);
                // Only names whose pool index falls inside the resource map get an id; the rest
                // get 0.
                a.resourceId =
                    nameIndex < quint32(resourceIds.size()) ? resourceIds[int(nameIndex)] : 0;
                a.rawValue = qint32(r.u32(at + 8));
                a.type = r.u8(at + 15);
                // The offset is kept so tests can overwrite the 4-byte data value in place.
                a.dataOffset = at + 16;
                a.data = r.u32(at + 16);
                element.attributes.append(a);
            }
            xml.elements.append(element);
        } else if (type == ChunkStartElement + 1) {
            --depth;
        }
        // Every chunk, known or not, is skipped by its declared size.
        chunk += size;
    }
    return xml;
}
