/*
 * Reads and writes a magazine's custom properties as XML: "property" elements under a "customs"
 * root, with "key" and "value" attributes. An empty file name means custom.xml in the user data
 * folder.
 */
#include "model/custommanager.h"

#include "persist/xmlhelper.h"
#include "toolchain/folders.h"

#include <QFileInfo>

namespace {

const QString kRootName = QStringLiteral("customs");
const QString kPropertyName = QStringLiteral("property");
const QString kKeyName = QStringLiteral("key");
const QString kValueName = QStringLiteral("value");

QString FileOrDefault(const QString &fileName)
{
    return fileName.isEmpty() ? CustomFilePath() : fileName;
}

} // namespace

QString CustomFilePath()
{
    return GetUserDataFolder() + QStringLiteral("custom.xml");
}

TCustomContent TCustomManager::LoadFromSingleFile(const QString &fileName)
{
    const QString path = FileOrDefault(fileName);
    TCustomContent content;
    // A missing file gives empty content, not an error.
    if (!QFileInfo::exists(path))
        return content;
    TXmlHelper xml(path, xhm_read_file);
    for (QDomElement property = xml.RootNode().firstChildElement(kPropertyName); !property.isNull();
         property = property.nextSiblingElement(kPropertyName)) {
        // A missing attribute reads as empty text; repeated keys are all kept, in file order.
        content.Add(TCustomInfo{TXmlHelper::getAttribute(property, kKeyName, QString()),
                                TXmlHelper::getAttribute(property, kValueName, QString())});
    }
    return content;
}

void TCustomManager::SaveToSingleFile(const TCustomContent &customContent, const QString &fileName)
{
    // Empty content writes nothing, so an existing file keeps its earlier pairs.
    if (customContent.Count() == 0)
        return;
    TXmlHelper xml(FileOrDefault(fileName), xhm_write_file);
    xml.CreateRoot(kRootName);
    for (const TCustomInfo &custom : customContent.customList()) {
        QDomElement property = xml.AddEmptyNodeToRoot(kPropertyName);
        xml.AddAttribute(property, kKeyName, custom.key);
        xml.AddAttribute(property, kValueName, custom.value);
    }
    xml.Save();
}
