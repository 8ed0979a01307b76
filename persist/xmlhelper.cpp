/*
 * Reads and writes one XML file through the Qt DOM, using its own serializer so that written files
 * read back with the same texts and with attributes in a stable order. Read mode first scans the
 * raw bytes with a stream reader, which records each element's attribute names in file order and
 * refuses nesting that is too deep. It then parses the DOM and pairs the recorded orders with the
 * elements by their position in document order, keyed by each element's private pointer. Write
 * mode builds a DOM through the Add methods, which also record attribute order, and serializes it
 * on Save or on destruction. Values go in as CDATA sections and are read back by joining a node's
 * leading text and CDATA children.
 */
#include "persist/xmlhelper.h"

#include "persist/xmltext.h"
#include "toolchain/apperror.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// A CDATA section cannot hold "]]>", so such a value is split over several
// sections at that point; readers join the sections again.
void appendCData(QDomDocument &doc, QDomElement &node, const QString &value)
{
    static const QString terminator = QStringLiteral("]]>");
    // Each section ends after "]]" and the next one starts with ">": "a]]>b" becomes "a]]" and
    // ">b". An empty value still gets one empty section.
    int start = 0;
    int at;
    while ((at = value.indexOf(terminator, start)) >= 0) {
        node.appendChild(doc.createCDATASection(value.mid(start, at + 2 - start)));
        start = at + 2;
    }
    node.appendChild(doc.createCDATASection(value.mid(start)));
}

// The node's private pointer identifies an element for as long as the
// document lives; the pointer-to-member taken in a derived class reaches it
// without any cast.
struct TNodeIdentity : QDomNode
{
    static const void *of(const QDomNode &node)
    {
        // Every handle to the same element yields the same pointer, which is what lets it serve as
        // the key of the attribute-order table.
        static constexpr auto implMember = &TNodeIdentity::impl;
        return node.*implMember;
    }
};

// The elements below root in the order a reader meets their start tags,
// walked without recursion so that no document depth can exhaust the stack.
QList<QDomElement> elementsInDocumentOrder(const QDomNode &root)
{
    QList<QDomElement> elements;
    QDomElement element = root.firstChildElement();
    while (!element.isNull()) {
        elements.append(element);
        // The walk is depth first: it descends to the first child, or else climbs until an
        // ancestor below root has a next sibling. For root holding A(B) and then C, the order is
        // A, B, C, as the stream reader meets them.
        QDomElement next = element.firstChildElement();
        for (QDomNode up = element; next.isNull() && !up.isNull() && up != root;
             up = up.parentNode())
            next = up.nextSiblingElement();
        element = next;
    }
    return elements;
}

// The attribute names of every element in document order, read from the
// file itself because the document model keeps attributes unordered. Throws
// when the elements nest deeper than the helper accepts: the document model
// frees and the writer walks a tree recursively.
QList<QStringList> readAttributeOrders(const QString &filePath, const QByteArray &content)
{
    QList<QStringList> orders;
    QXmlStreamReader reader(content);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > TXmlHelper::kMaxDepth)
                throw TError(QStringLiteral("%1: its elements are nested more than %2 levels deep")
                                 .arg(filePath)
                                 .arg(TXmlHelper::kMaxDepth));
            // There is one entry per start tag, even for elements without attributes, so the list
            // index equals the element's position in document order.
            QStringList &order = orders.emplace_back();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                order.append(attribute.qualifiedName().toString());
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return orders;
}

// Writes element content that reads back as it was. Characters XML 1.0
// cannot hold are dropped. A carriage return stands for itself only as a
// character reference, which a CDATA section cannot hold, so content with
// one is written as escaped text instead; content of white space alone
// stays a CDATA section, because readers drop such text (its carriage
// returns then read as line feeds).
void writeContent(QXmlStreamWriter &writer, const QString &data, bool asCData)
{
    const QString text = XmlSafeText(data);
    // Example: "a\r\nb" is written as "a", "&#13;", "\nb" in escaped text. " \r " goes out unsplit
    // because it is white space alone.
    if (!text.contains(QLatin1Char('\r')) || text.trimmed().isEmpty()) {
        if (asCData)
            writer.writeCDATA(text);
        else
            writer.writeCharacters(text);
        return;
    }
    const QStringList pieces = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            writer.writeEntityReference(QStringLiteral("#13"));
        writer.writeCharacters(pieces.at(i));
    }
}

QString withoutCDataMarkers(QString value)
{
    // Removes every "<![CDATA[" and "]]>" in any letter case, so "x]]>y" becomes "xy".
    // AddNodeWithValue therefore changes such values, while AddValue splits them instead.
    static const QRegularExpression markers(QStringLiteral("<!\\[CDATA\\[|\\]\\]>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return value.remove(markers);
}

} // namespace

TXmlHelper::TXmlHelper(const QString &filePath, TXmlOpenMode mode)
    : fFilePath(filePath), fMode(mode)
{
    if (mode == xhm_write_file) {
        fXmlDoc.appendChild(fXmlDoc.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
        // Set so that the destructor writes the file unless Save or Abandon clears it.
        fPendingWrite = true;
        return;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw TError(QStringLiteral("%1: %2").arg(filePath, file.errorString()));
    const QByteArray content = file.readAll();
    // The attribute orders and the depth check come first, so a file nested too deep is refused
    // before the document model, which recurses, parses it.
    const QList<QStringList> attributeOrders = readAttributeOrders(filePath, content);
    QString errorText;
    int errorLine = 0;
    int errorColumn = 0;
    if (!fXmlDoc.setContent(content, &errorText, &errorLine, &errorColumn))
        throw TError(QStringLiteral("%1 (%2:%3): %4")
                         .arg(filePath)
                         .arg(errorLine)
                         .arg(errorColumn)
                         .arg(errorText));
    fXmlRoot = fXmlDoc.documentElement();
    if (fXmlRoot.isNull())
        throw TError(QStringLiteral("%1: the file holds no XML document").arg(filePath));
    // Because the walk starts from the document, the list begins with the root element, matching
    // the first start tag counted by readAttributeOrders. The loop stops at the shorter list.
    const QList<QDomElement> elements = elementsInDocumentOrder(fXmlDoc);
    for (qsizetype i = 0; i < elements.size() && i < attributeOrders.size(); ++i)
        fAttributeOrder.insert(TNodeIdentity::of(elements.at(i)), attributeOrders.at(i));
}

void TXmlHelper::noteAttribute(const QDomElement &node, const QString &attrKey)
{
    // operator[] creates the element's entry on first use. An attribute added again keeps its
    // first position.
    QStringList &order = fAttributeOrder[TNodeIdentity::of(node)];
    if (!order.contains(attrKey))
        order.append(attrKey);
}

static void writeNode(QXmlStreamWriter &writer, const QDomNode &node,
                      const QHash<const void *, QStringList> &attributeOrder)
{
    switch (node.nodeType()) {
    case QDomNode::ElementNode: {
        const QDomElement element = node.toElement();
        writer.writeStartElement(element.tagName());
        // Recorded names come first, in their recorded order. Attributes the DOM holds but no
        // record names follow in alphabetical order. Recorded names whose attribute is gone are
        // skipped by hasAttribute.
        QStringList names = attributeOrder.value(TNodeIdentity::of(element));
        const QDomNamedNodeMap attributes = element.attributes();
        QStringList others;
        for (int i = 0; i < attributes.count(); ++i) {
            const QString name = attributes.item(i).nodeName();
            if (!names.contains(name))
                others.append(name);
        }
        others.sort();
        names += others;
        for (const QString &name : std::as_const(names)) {
            if (element.hasAttribute(name))
                writer.writeAttribute(name, XmlSafeText(element.attribute(name)));
        }
        // Recursion depth follows element depth, which read mode bounds by kMaxDepth.
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
            writeNode(writer, child, attributeOrder);
        writer.writeEndElement();
        break;
    }
    case QDomNode::CDATASectionNode:
        writeContent(writer, node.toCDATASection().data(), true);
        break;
    case QDomNode::TextNode:
        writeContent(writer, node.toText().data(), false);
        break;
    case QDomNode::CommentNode:
        writer.writeComment(XmlSafeText(node.toComment().data()));
        break;
    // Processing instructions, entity references and other node kinds are not written.
    default:
        break;
    }
}

QByteArray TXmlHelper::serialize() const
{
    QByteArray body;
    QXmlStreamWriter writer(&body);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    // Only element children of the document are written; the declaration is prepended below
    // instead.
    for (QDomElement child = fXmlDoc.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        writeNode(writer, child, fAttributeOrder);
    writer.writeCharacters(QStringLiteral("\n"));
    // The writer's own declaration spells the encoding in capitals.
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + body;
}

TXmlHelper::~TXmlHelper()
{
    if (!fPendingWrite)
        return;
    try {
        SaveToFile(fFilePath);
    } catch (const TError &) {
        // Nothing can be reported from here; callers that care use Save().
    }
}

void TXmlHelper::Save()
{
    // Cleared before writing, so even when SaveToFile throws, the destructor does not write the
    // file a second time.
    fPendingWrite = false;
    SaveToFile(fFilePath);
}

void TXmlHelper::Abandon()
{
    fPendingWrite = false;
}

void TXmlHelper::SaveToFile(const QString &filePath) const
{
    // QSaveFile writes to a temporary file and only commit replaces the target, so a failed write
    // leaves the old file in place. Commit also fails when an earlier write failed.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw TError(QStringLiteral("%1: %2").arg(filePath, file.errorString()));
    file.write(serialize());
    if (!file.commit())
        throw TError(QStringLiteral("%1: %2").arg(filePath, file.errorString()));
}

QDomElement TXmlHelper::CreateRoot(const QString &rootKey)
{
    fXmlRoot = fXmlDoc.createElement(rootKey);
    fXmlDoc.appendChild(fXmlRoot);
    return fXmlRoot;
}

QDomElement TXmlHelper::AddEmptyNodeToRoot(const QString &nodeKey)
{
    return AddEmptyNode(fXmlRoot, nodeKey);
}

QDomElement TXmlHelper::AddEmptyNode(QDomElement node, const QString &nodeKey)
{
    QDomElement child = fXmlDoc.createElement(nodeKey);
    node.appendChild(child);
    return child;
}

QDomElement TXmlHelper::AddNodeWithValueToRoot(const QString &nodeKey, const QString &value)
{
    return AddNodeWithValue(fXmlRoot, nodeKey, value);
}

QDomElement TXmlHelper::AddNodeWithValue(QDomElement node, const QString &nodeKey,
                                         const QString &value)
{
    QDomElement child = AddEmptyNode(node, nodeKey);
    child.appendChild(fXmlDoc.createCDATASection(withoutCDataMarkers(value)));
    return child;
}

void TXmlHelper::AddValue(QDomElement node, const QString &value)
{
    appendCData(fXmlDoc, node, value);
}

void TXmlHelper::ChangeValue(QDomElement node, const QString &value)
{
    // Every child is removed, elements included, before the new value is added as one or more
    // CDATA sections.
    while (node.hasChildNodes())
        node.removeChild(node.firstChild());
    appendCData(fXmlDoc, node, value);
}

void TXmlHelper::AddAttributeToRoot(const QString &attrKey, const QString &value)
{
    AddAttribute(fXmlRoot, attrKey, value);
}

void TXmlHelper::AddAttribute(QDomElement node, const QString &attrKey, const QString &value)
{
    node.setAttribute(attrKey, value);
    noteAttribute(node, attrKey);
}

void TXmlHelper::AddAttribute(QDomElement node, const QString &attrKey, qint64 value)
{
    AddAttribute(node, attrKey, QString::number(value));
}

void TXmlHelper::ChangeAttribute(QDomElement node, const QString &attrKey, const QString &value)
{
    // A missing attribute is not added, and an existing one keeps its place in the recorded order.
    if (node.hasAttribute(attrKey))
        node.setAttribute(attrKey, value);
}

int TXmlHelper::ChildCountOfRoot(const QString &nodeName) const
{
    return ChildCount(fXmlRoot, nodeName);
}

int TXmlHelper::ChildCount(const QDomElement &node, const QString &nodeName)
{
    int count = 0;
    // An empty nodeName matches any element, so it counts all child elements.
    for (QDomElement child = node.firstChildElement(nodeName); !child.isNull();
         child = child.nextSiblingElement(nodeName))
        ++count;
    return count;
}

QDomElement TXmlHelper::getChildOfRoot(const QString &nodeName, int index) const
{
    return getChild(fXmlRoot, nodeName, index);
}

QDomElement TXmlHelper::getChild(const QDomElement &node, const QString &nodeName, int index)
{
    // The bound is the count of all child nodes, text included, so it rejects only indexes that
    // cannot match. A name with fewer matches still ends in the null element below.
    if (index < 0 || index >= node.childNodes().count())
        return QDomElement();
    int position = 0;
    for (QDomElement child = node.firstChildElement(nodeName); !child.isNull();
         child = child.nextSiblingElement(nodeName)) {
        if (position++ == index)
            return child;
    }
    return QDomElement();
}

QString TXmlHelper::getValue(const QDomElement &node)
{
    // A value written with "]]>" in it spans several adjacent sections.
    QString value;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Only the leading run of text and CDATA children counts: a value split by appendCData is
        // joined again, and reading stops at the first child of another kind, such as an element
        // or comment. A null node gives empty text.
        if (!child.isText()) // CDATA sections are text nodes too
            break;
        value += child.toText().data();
    }
    return value;
}

QString TXmlHelper::getValueOfChild(const QDomElement &node, const QString &nodeName)
{
    return getValue(node.firstChildElement(nodeName));
}

QString TXmlHelper::getValueOfChild(const QDomElement &node, const QString &nodeName, int index)
{
    return getValue(getChild(node, nodeName, index));
}

QString TXmlHelper::getAttribute(const QDomElement &node, const QString &attrNode,
                                 const QString &defaultValue)
{
    // The default covers only a missing attribute; an attribute that is present but empty returns
    // empty text.
    if (!node.hasAttribute(attrNode))
        return defaultValue;
    return node.attribute(attrNode);
}
