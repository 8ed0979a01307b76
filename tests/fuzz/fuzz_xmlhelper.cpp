// The XML helper on any file. Reading either throws TError or gives a
// document the reading operations can walk; a document that was read is
// written again, and what the helper writes always reads back, with the
// same texts as far as XML can hold them.
#include "fuzzinput.h"

#include "persist/xmlhelper.h"
#include "persist/xmltext.h"
#include "toolchain/apperror.h"

#include <memory>

namespace {

void WalkChildren(const QDomElement &node)
{
    for (QDomElement child = node.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString name = child.tagName();
        const int count = TXmlHelper::ChildCount(node, name);
        if (!TXmlHelper::getChild(node, name, count).isNull())
            fuzzinput::Finding("getChild found a child beyond the count");
        TXmlHelper::getValueOfChild(node, name, count - 1);
        TXmlHelper::getValue(child);
        TXmlHelper::getAttribute(child, QStringLiteral("a"), QString());
    }
}

void RereadCopy(TXmlHelper &xml)
{
    const QString copy = fuzzinput::Folder() + QStringLiteral("copy.xml");
    try {
        xml.SaveToFile(copy);
        TXmlHelper again(copy, xhm_read_file);
        if (again.RootNode().tagName() != xml.RootNode().tagName())
            fuzzinput::Finding("the written copy has another root");
    } catch (const TError &error) {
        fuzzinput::Finding(
            qPrintable(QStringLiteral("a written copy does not read again: ") + error.message()));
    }
}

// The input as text in every place a caller can put text.
void WriteAndReadText(const QString &text)
{
    const QString file = fuzzinput::Folder() + QStringLiteral("text.xml");
    try {
        {
            TXmlHelper xml(file, xhm_write_file);
            QDomElement root = xml.CreateRoot(QStringLiteral("r"));
            xml.AddValue(xml.AddEmptyNodeToRoot(QStringLiteral("value")), text);
            xml.AddNodeWithValueToRoot(QStringLiteral("node"), text);
            xml.AddAttribute(root, QStringLiteral("attribute"), text);
            xml.Save();
        }
        TXmlHelper read(file, xhm_read_file);
        const QString safe = XmlSafeText(text);
        if (TXmlHelper::getAttribute(read.RootNode(), QStringLiteral("attribute"), QString()) !=
            safe)
            fuzzinput::Finding("an attribute does not read back");
        // Readers drop escaped text of white space alone, so such a value
        // stays a CDATA section, where line ends read as line feeds.
        QString value = safe;
        if (value.trimmed().isEmpty())
            value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (TXmlHelper::getValueOfChild(read.RootNode(), QStringLiteral("value")) != value)
            fuzzinput::Finding("a value does not read back");
    } catch (const TError &error) {
        fuzzinput::Finding(
            qPrintable(QStringLiteral("a written file does not read: ") + error.message()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WriteAndReadText(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));

    const QString path = fuzzinput::WriteInput(QStringLiteral("input.xml"), data, size);
    std::unique_ptr<TXmlHelper> xml;
    try {
        xml = std::make_unique<TXmlHelper>(path, xhm_read_file);
    } catch (const TError &) {
        return 0;
    }
    WalkChildren(xml->RootNode());
    RereadCopy(*xml);
    return 0;
}
