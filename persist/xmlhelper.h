#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringList>

enum TXmlOpenMode
{
    xhm_write_file = 0,
    xhm_read_file = 1
};

// One read or one write of one XML file. Element values are CDATA sections;
// numbers and flags are written as text. A write-mode helper saves its
// document when it is destroyed, unless it was abandoned after an error.
// Every written file reads back with the same texts: characters XML 1.0
// cannot hold are left out, carriage returns are kept.
class TXmlHelper
{
public:
    // Read mode refuses documents whose elements nest deeper than this; the
    // program's own files nest fewer than ten levels.
    static constexpr int kMaxDepth = 256;

    // Read mode parses the file at once and throws TError when it is missing,
    // malformed or nested too deep. Write mode starts an empty document.
    TXmlHelper(const QString &filePath, TXmlOpenMode mode);
    // Write mode: saves to the file given at creation. Errors cannot leave a
    // destructor, so callers that must hear of a failed write call Save().
    ~TXmlHelper();

    TXmlHelper(const TXmlHelper &) = delete;
    TXmlHelper &operator=(const TXmlHelper &) = delete;

    // Writes the document now (write mode) and marks it saved, so the
    // destructor does not write it again. Throws TError on failure.
    void Save();
    // Writes the document to a file, replacing it only when the whole
    // document was written. Throws TError on failure.
    void SaveToFile(const QString &filePath) const;
    // Stops a write-mode helper from saving when it is destroyed: used when
    // building the document failed half-way.
    void Abandon();

    QDomElement CreateRoot(const QString &rootKey);
    QDomElement AddEmptyNodeToRoot(const QString &nodeKey);
    QDomElement AddEmptyNode(QDomElement node, const QString &nodeKey);
    QDomElement AddNodeWithValueToRoot(const QString &nodeKey, const QString &value);
    QDomElement AddNodeWithValue(QDomElement node, const QString &nodeKey, const QString &value);
    void AddValue(QDomElement node, const QString &value);
    void ChangeValue(QDomElement node, const QString &value);
    void AddAttributeToRoot(const QString &attrKey, const QString &value);
    void AddAttribute(QDomElement node, const QString &attrKey, const QString &value);
    void AddAttribute(QDomElement node, const QString &attrKey, qint64 value);
    void ChangeAttribute(QDomElement node, const QString &attrKey, const QString &value);

    QDomElement RootNode() const { return fXmlRoot; }
    int ChildCountOfRoot(const QString &nodeName) const;
    static int ChildCount(const QDomElement &node, const QString &nodeName);
    QDomElement getChildOfRoot(const QString &nodeName, int index) const;
    static QDomElement getChild(const QDomElement &node, const QString &nodeName, int index);
    static QString getValue(const QDomElement &node);
    static QString getValueOfChild(const QDomElement &node, const QString &nodeName);
    static QString getValueOfChild(const QDomElement &node, const QString &nodeName, int index);
    static QString getAttribute(const QDomElement &node, const QString &attrNode,
                                const QString &defaultValue);

    const QString &filePath() const { return fFilePath; }

private:
    // The document model keeps attributes unordered; files keep them in the
    // order they were added or read, so the order is tracked here per element.
    void noteAttribute(const QDomElement &node, const QString &attrKey);
    QByteArray serialize() const;

    QDomDocument fXmlDoc;
    QHash<const void *, QStringList> fAttributeOrder;
    QDomElement fXmlRoot;
    QString fFilePath;
    TXmlOpenMode fMode;
    bool fPendingWrite = false;
};
