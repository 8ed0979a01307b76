#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// A reader for compiled Android XML files, enough to find where a compiled
// manifest keeps its strings and values.

struct TBinaryXmlString
{
    QString text;
    qint64 charsOffset = 0; // file offset of the first encoded character
    int encodedLength = 0;  // UTF-16 units or UTF-8 bytes
};

struct TBinaryXmlAttribute
{
    QString name;
    quint32 resourceId = 0; // 0 for attributes without a namespace resource
    qint32 rawValue = -1;   // string-pool index of the raw text, or -1
    quint8 type = 0;        // Res_value data type (0x03 string, 0x10 decimal integer)
    quint32 data = 0;
    qint64 dataOffset = 0; // file offset of the 4-byte data field
};

struct TBinaryXmlElement
{
    QString name;
    int depth = 0;
    QVector<TBinaryXmlAttribute> attributes;

    const TBinaryXmlAttribute *attribute(quint32 resourceId, const QString &name = {}) const;
};

struct TBinaryXml
{
    bool utf8 = false;
    QVector<TBinaryXmlString> strings;
    QVector<TBinaryXmlElement> elements; // start elements in document order
};

// Throws std::runtime_error with a description when the data is not a
// well-formed compiled XML file.
TBinaryXml ParseBinaryXml(const QByteArray &data);

// Android attribute resource ids used by the tests.
enum : quint32
{
    AttrLabel = 0x01010001,
    AttrName = 0x01010003,
    AttrVersionCode = 0x0101021b,
    AttrVersionName = 0x0101021c,
};
