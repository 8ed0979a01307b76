/*
 * Writes the reader app's cover.xml through a DOM helper, first converting the cover picture to
 * cover.png when the cover is on. The picture comes first so that a conversion failure throws
 * before any XML is saved. Elements follow a fixed order: flags, the international strings in
 * reader-file order, texts, custom properties, then blog and contact.
 */
#include "publish/coverwriter.h"

#include "model/readerstrings.h"
#include "persist/messagetable.h"
#include "persist/xmlhelper.h"
#include "publish/pngconvert.h"
#include "toolchain/apperror.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

namespace {

const int kCoverFailedEntry = 132;

QString trueFalse(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void WriteCoverPicture(const TCoverConfig &config, const QString &coverXmlFile)
{
    const QString target = QFileInfo(coverXmlFile).dir().filePath(QStringLiteral("cover.png"));
    errno = 0;
    // errno is cleared so the error shows the conversion's own reason; entry 132 receives source,
    // target and that code.
    if (!ConvertToPng(config.coverPath, target))
        throw TError(FormatMessage(kCoverFailedEntry, {config.coverPath, target, errno}));
}

} // namespace

void WriteCoverConfig(const TCoverConfig &config, const QString &coverXmlFile)
{
    if (config.addCover)
        WriteCoverPicture(config, coverXmlFile);

    TXmlHelper xml(coverXmlFile, xhm_write_file);
    xml.CreateRoot(QStringLiteral("configs"));
    const auto add = [&xml](const char *name, const QString &value) {
        xml.AddNodeWithValueToRoot(QLatin1String(name), value);
    };
    add("addCover", trueFalse(config.addCover));
    add("showAuthor", trueFalse(config.showAuthor));
    add("showBlog", trueFalse(config.showBlog));
    add("showContact", trueFalse(config.showContact));
    // Always named cover.png, even when addCover is false and no picture is written.
    add("coverImage", QStringLiteral("cover.png"));
    add("lockOrientation", trueFalse(config.lockOrientation));
    add("orientationType", QString::number(config.orientationType));
    add("needAudio", trueFalse(config.needAudio));
    QDomElement international = xml.AddEmptyNodeToRoot(QStringLiteral("international"));
    for (const TReaderString &entry : ReaderStringsInFileOrder())
        xml.AddNodeWithValue(international, QLatin1String(entry.element), config.*entry.coverField);
    add("author", config.author);
    add("website", config.website);
    add("description", config.description);
    QDomElement custom = xml.AddEmptyNodeToRoot(QStringLiteral("custom"));
    for (const TCustomInfo &pair : config.customConfig.customList()) {
        QDomElement property = xml.AddEmptyNode(custom, QStringLiteral("property"));
        // Each custom property becomes a property element with key and value attributes.
        xml.AddAttribute(property, QStringLiteral("key"), pair.key);
        xml.AddAttribute(property, QStringLiteral("value"), pair.value);
    }
    add("blogurl", config.blog_url);
    add("contactemail", config.contact_email);
    xml.Save();
}
