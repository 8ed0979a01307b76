/*
 * Saves and loads the magazine's project XML: settings, cover and reader strings, custom
 * properties, and pages with their embedded objects. Tables of TSettingElement tie each element
 * name to a TUser member and a value kind, so WriteSetting and TProjectReader::ReadSetting walk
 * the same lists and the written and read layouts stay matched. A load goes through one
 * TProjectReader, which keeps the project's folder for resolving paths and turns every stop into a
 * TError through Fail. Pages are built one at a time and go into the pool only when their picture
 * exists.
 */
#include "persist/projectfile.h"

#include "model/customcontent.h"
#include "model/embeddedinfo.h"
#include "model/gifembeddedinfo.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "persist/xmlhelper.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/textutils.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

namespace {

// Entry of the message table that explains why a project file cannot be read;
// the built-in wording stands in while the language file lacks it.
const int kProjectFileInvalidEntry = 140;

// How a value of the file is read.
enum TValueKind
{
    // The element's text is stored unchanged, with no check.
    vk_Text,
    vk_Boolean,      // "True"/"False"; absent, empty or other text stops the load
    vk_LowerBoolean, // the same, written "true"/"false"
    vk_Integer,      // a malformed value gives the default
    vk_StrictInteger // 0 when absent or empty, other non-numbers stop the load
};

// One setting: the child element's name, how its value is read and written, and a pointer to the
// TUser member that holds it. The factory functions below set only the member pointer that matches
// the kind, and ReadSetting and WriteSetting dereference only that one.
struct TSettingElement
{
    const char *element;
    TValueKind kind;
    QString TUser::*text = nullptr;
    int TUser::*integer = nullptr;
    bool TUser::*boolean = nullptr;
    // Used only by the integer kinds: the value a malformed vk_Integer or an empty
    // vk_StrictInteger value becomes.
    int defaultValue = 0;
};

constexpr TSettingElement Text(const char *element, QString TUser::*field)
{
    return {element, vk_Text, field, nullptr, nullptr, 0};
}

constexpr TSettingElement Integer(const char *element, int TUser::*field, int defaultValue,
                                  TValueKind kind = vk_Integer)
{
    return {element, kind, nullptr, field, nullptr, defaultValue};
}

// vk_LowerBoolean changes only how the value is written; on reading, ToBoolean lowercases first,
// so both kinds accept either spelling.
constexpr TSettingElement Boolean(const char *element, bool TUser::*field,
                                  TValueKind kind = vk_Boolean)
{
    return {element, kind, nullptr, nullptr, field, 0};
}

// Children of "config" in the order they are written. The load looks each one up by name, so order
// in the file does not matter, but an element not listed here is never read.
const TSettingElement kConfigElements[] = {
    Text("ApplicationName", &TUser::ApplicationName),
    Integer("VersionCode", &TUser::VersionCode, 1),
    Text("VersionName", &TUser::VersionName),
    Text("packageName", &TUser::packageName),
    Text("PackagePrefix", &TUser::PackagePrefix),
    Text("LoadingIcon", &TUser::loadingIcon),
    Text("ApplicationIcon", &TUser::applicationIcon),
    Text("ThumbnailIcon", &TUser::thumbnailIcon),
    Integer("CreateThumbnail", &TUser::createThumbnail, 0),
    Integer("magazineType", &TUser::magazineType, 0),
    Text("keyStorePath", &TUser::keyStorePath),
    Text("newKeyStorePath", &TUser::newKeyStorePath),
    Text("apkPath", &TUser::apkPath),
    Text("admobPublishId", &TUser::admobPublishId),
    Integer("textDirection", &TUser::textDirection, 0, vk_StrictInteger),
};

// The "cover" children before "international".
const TSettingElement kCoverHead[] = {
    Boolean("addCover", &TUser::addCover),
    Boolean("showAuthor", &TUser::showAuthor),
    Boolean("showBlog", &TUser::showBlog),
    Boolean("showContact", &TUser::showContact),
    Text("coverImage", &TUser::coverPath),
    Boolean("lockOrientation", &TUser::lockOrientation),
    Integer("orientationType", &TUser::orientationType, 0),
    Boolean("needAudio", &TUser::needAudio, vk_LowerBoolean),
};

// Written between "international" and "custom"; the cover settings are split into head, texts and
// tail only to interleave them with those two elements in the saved file.
const TSettingElement kCoverTexts[] = {
    Text("author", &TUser::author),
    Text("website", &TUser::website),
    Text("description", &TUser::description),
};

// Written after "custom", closing the cover element.
const TSettingElement kCoverTail[] = {
    Text("blogurl", &TUser::blog_url),
    Text("contactemail", &TUser::contact_email),
};

// The reader strings in the order the "international" element lists them.
struct TReaderField
{
    const char *element;
    QString TUser::*field;
};

// Unlike the settings, these are read without any check: an absent child leaves whatever
// getValueOfChild returns for it.
const TReaderField kReaderFields[] = {
    {"start", &TUser::in_Start},
    {"ok", &TUser::in_Ok},
    {"cancel", &TUser::in_Cancel},
    {"return", &TUser::in_Return},
    {"cover", &TUser::in_Cover},
    {"author", &TUser::in_Author},
    {"blog", &TUser::in_Blog},
    {"contact", &TUser::in_Contact},
    {"website", &TUser::in_Website},
    {"description", &TUser::in_Description},
    {"bookmark", &TUser::in_Bookmark},
    {"addbookmark", &TUser::in_AddBookmark},
    {"firstpage", &TUser::in_FirstPage},
    {"lastpage", &TUser::in_LastPage},
    {"bitmapoom", &TUser::in_BitmapOOM},
    {"nextnotready", &TUser::in_NextNotReady},
    {"error", &TUser::in_Error},
    {"inputnumber", &TUser::in_InputNumber},
    {"nosdcard", &TUser::in_NoSDCard},
    {"nonumber", &TUser::in_NoNumber},
    {"delbookmark", &TUser::in_DelBookMark},
    {"needtitle", &TUser::in_NeedTitle},
};

// Converts the ASCII element and attribute names of the tables above.
QString q(const char *text)
{
    return QString::fromLatin1(text);
}

// Capitalised spelling, used by vk_Boolean settings and by the boolean attributes of text objects.
QString BoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString LowerBoolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Every double attribute is written through this one helper and read back with ParseDecimal in
// ReadEmbedded.
QString DecimalText(double value)
{
    return FormatDecimal(3, 2, value);
}

// Separates a number that only overflows int from text that is no number at all: "99999999999"
// matches, "12a" does not. Whitespace around the value is ignored, as in the conversion it backs
// up.
bool IsWholeNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    return number.match(text.trimmed()).hasMatch();
}

// Reads one project file and turns every stop of the load into one TError
// that names the file and the offending value.
class TProjectReader
{
public:
    // The folder is made absolute, in native separators and with a trailing separator, because
    // Resolve joins stored names onto it.
    TProjectReader(const QString &path) : fPath(path)
    {
        fFolder = IncludeBackslash(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    }

    // Every load error ends here. The detail and the path fill message entry 140, or the English
    // wording when the language file lacks it; with detail element "config" is missing the
    // built-in text reads: The magazine file "…" cannot be loaded: element "config" is missing.
    [[noreturn]] void Fail(const QString &detail) const
    {
        throw TError(
            FormatMessageOr(kProjectFileInvalidEntry, {fPath, detail},
                            QStringLiteral("The magazine file \"%s\" cannot be loaded: %s.")));
    }

    QString Resolve(const QString &stored) const { return ResolveProjectPath(stored, fFolder); }

    // Accepts true or false in any letter case with surrounding whitespace, and any whole number
    // with non-zero meaning true: " 2 " gives true, "0" gives false, while "yes" or empty text
    // stop the load.
    bool ToBoolean(const QString &text, const QString &where) const
    {
        const QString lower = text.trimmed().toLower();
        if (lower == QLatin1String("true"))
            return true;
        if (lower == QLatin1String("false"))
            return false;
        bool ok = false;
        const qlonglong number = lower.toLongLong(&ok);
        if (!ok)
            Fail(QStringLiteral("\"%1\" in %2 is not true or false").arg(text, where));
        return number != 0;
    }

    // Accepts the full 64-bit range; callers narrow the result themselves with casts to int,
    // quint32 or qint8.
    qlonglong ToInteger(const QString &text, const QString &where) const
    {
        bool ok = false;
        const qlonglong number = text.trimmed().toLongLong(&ok);
        if (!ok)
            Fail(QStringLiteral("\"%1\" in %2 is not a whole number").arg(text, where));
        return number;
    }

    // An attribute that must be present and a whole number.
    qlonglong RequiredInteger(const QDomElement &node, const char *name) const
    {
        const QString where = Where(node, name);
        if (!node.hasAttribute(q(name)))
            Fail(QStringLiteral("%1 is missing").arg(where));
        return ToInteger(node.attribute(q(name)), where);
    }

    bool RequiredBoolean(const QDomElement &node, const char *name) const
    {
        const QString where = Where(node, name);
        if (!node.hasAttribute(q(name)))
            Fail(QStringLiteral("%1 is missing").arg(where));
        return ToBoolean(node.attribute(q(name)), where);
    }

    // For example, fontType on an embedded element gives: attribute "fontType" of "embedded".
    static QString Where(const QDomElement &node, const char *attribute)
    {
        return QStringLiteral("attribute \"%1\" of \"%2\"").arg(q(attribute), node.tagName());
    }

    // Takes the first child with the setting's name and stores its value through the member
    // pointer for the kind.
    void ReadSetting(const QDomElement &parent, const TSettingElement &setting, TUser &user) const
    {
        const QDomElement node = parent.firstChildElement(q(setting.element));
        const QString text = TXmlHelper::getValue(node);
        const QString where = QStringLiteral("element \"%1\"").arg(q(setting.element));
        switch (setting.kind) {
        case vk_Text:
            user.*setting.text = text;
            break;
        case vk_Boolean:
        case vk_LowerBoolean:
            // A boolean element must be present, and an empty one still fails in ToBoolean, so
            // booleans never fall back to a default.
            if (node.isNull())
                Fail(QStringLiteral("%1 is missing").arg(where));
            user.*setting.boolean = ToBoolean(text, where);
            break;
        // " 12 " gives 12, "abc" gives the default, and "99999999999" stops the load instead of
        // quietly turning into the default.
        case vk_Integer: {
            bool ok = false;
            const int number = text.trimmed().toInt(&ok);
            // A number too large to hold would silently become the default.
            if (!ok && IsWholeNumber(text))
                Fail(QStringLiteral("\"%1\" in %2 is out of range").arg(text.trimmed(), where));
            user.*setting.integer = ok ? number : setting.defaultValue;
            break;
        }
        case vk_StrictInteger:
            // Only truly empty text gives the default; "  " is not empty, trims to nothing in
            // ToInteger and stops the load.
            user.*setting.integer =
                text.isEmpty() ? setting.defaultValue : int(ToInteger(text, where));
            break;
        }
    }

    // The path as given, quoted in every error message.
    QString fPath;
    QString fFolder;
};

// Each setting is always written as an element, booleans in the spelling of their kind and
// integers in decimal, which are all forms ReadSetting accepts.
void WriteSetting(TXmlHelper &xml, QDomElement parent, const TSettingElement &setting,
                  const TUser &user)
{
    QString text;
    switch (setting.kind) {
    case vk_Text:
        text = user.*setting.text;
        break;
    case vk_Boolean:
        text = BoolText(user.*setting.boolean);
        break;
    case vk_LowerBoolean:
        text = LowerBoolText(user.*setting.boolean);
        break;
    case vk_Integer:
    case vk_StrictInteger:
        text = QString::number(user.*setting.integer);
        break;
    }
    xml.AddNodeWithValue(parent, q(setting.element), text);
}

// The order is head, "international", texts, "custom", tail; the loader finds each by name, so the
// order only shapes the file's layout.
void WriteCover(TXmlHelper &xml, const TUser &user, const TCustomContent &custom)
{
    QDomElement cover = xml.AddEmptyNodeToRoot(QStringLiteral("cover"));
    for (const TSettingElement &setting : kCoverHead)
        WriteSetting(xml, cover, setting, user);
    QDomElement international = xml.AddEmptyNode(cover, QStringLiteral("international"));
    for (const TReaderField &reader : kReaderFields)
        xml.AddNodeWithValue(international, q(reader.element), user.*reader.field);
    for (const TSettingElement &setting : kCoverTexts)
        WriteSetting(xml, cover, setting, user);
    QDomElement customNode = xml.AddEmptyNode(cover, QStringLiteral("custom"));
    // Each custom property becomes an empty "property" element carrying key and value as
    // attributes, the form the loader reads back.
    for (const TCustomInfo &info : custom.customList()) {
        QDomElement property = xml.AddEmptyNode(customNode, QStringLiteral("property"));
        xml.AddAttribute(property, QStringLiteral("key"), info.key);
        xml.AddAttribute(property, QStringLiteral("value"), info.value);
    }
    for (const TSettingElement &setting : kCoverTail)
        WriteSetting(xml, cover, setting, user);
}

// Writes the geometry and transparency every kind has, then the attributes of the kind given by
// type. That type picks the static_cast, so it must match the object's real class; a type outside
// the cases gets only the common attributes.
void WriteEmbedded(TXmlHelper &xml, QDomElement embeddeds, const TEmbeddedInfo &info, int type)
{
    QDomElement node = xml.AddEmptyNode(embeddeds, QStringLiteral("embedded"));
    xml.AddAttribute(node, QStringLiteral("embeddedType"), qint64(type));
    xml.AddAttribute(node, QStringLiteral("parent_width"), DecimalText(info.parent_width()));
    xml.AddAttribute(node, QStringLiteral("parent_height"), DecimalText(info.parent_height()));
    xml.AddAttribute(node, QStringLiteral("left"), DecimalText(info.left()));
    xml.AddAttribute(node, QStringLiteral("top"), DecimalText(info.top()));
    xml.AddAttribute(node, QStringLiteral("width"), DecimalText(info.width()));
    xml.AddAttribute(node, QStringLiteral("height"), DecimalText(info.height()));
    xml.AddAttribute(node, QStringLiteral("transparency"), qint64(info.transparency()));
    switch (type) {
    case et_Link: {
        const auto &link = static_cast<const TLinkEmbeddedInfo &>(info);
        xml.AddAttribute(node, QStringLiteral("linkType"), qint64(link.linkType()));
        xml.AddValue(node, link.linkDest());
        break;
    }
    case et_Text: {
        const auto &text = static_cast<const TTextEmbeddedInfo &>(info);
        xml.AddAttribute(node, QStringLiteral("fontType"), qint64(text.fontType()));
        xml.AddAttribute(node, QStringLiteral("fontSize"), DecimalText(text.fontSize()));
        xml.AddAttribute(node, QStringLiteral("fontColor"), qint64(text.fontColor()));
        xml.AddAttribute(node, QStringLiteral("bold"), BoolText(text.Bold()));
        xml.AddAttribute(node, QStringLiteral("italic"), BoolText(text.Italic()));
        xml.AddAttribute(node, QStringLiteral("underline"), BoolText(text.Underline()));
        xml.AddAttribute(node, QStringLiteral("fillBackground"), BoolText(text.fillBackground()));
        xml.AddAttribute(node, QStringLiteral("backgroundColor"), qint64(text.backgroundColor()));
        xml.AddValue(node, text.text());
        break;
    }
    case et_Image: {
        const auto &image = static_cast<const TImageEmbeddedInfo &>(info);
        xml.AddAttribute(node, QStringLiteral("imageSource"), image.resourceFile());
        xml.AddAttribute(node, QStringLiteral("clickType"), qint64(image.clickType()));
        xml.AddValue(node, image.clickDesc());
        break;
    }
    case et_Audio:
    case et_Video: {
        const auto &media = static_cast<const TMediaEmbeddedInfo &>(info);
        xml.AddAttribute(node, QStringLiteral("resourceType"), qint64(media.resourceType()));
        xml.AddValue(node, media.resourceFile());
        break;
    }
    case et_Gif: {
        const auto &gif = static_cast<const TGifEmbeddedInfo &>(info);
        xml.AddAttribute(node, QStringLiteral("resourceFile"), gif.resourceFile());
        xml.AddAttribute(node, QStringLiteral("interval"), qint64(gif.interval()));
        QDomElement frames = xml.AddEmptyNode(node, QStringLiteral("frames"));
        for (const QString &frame : gif.frames())
            xml.AddNodeWithValue(frames, QStringLiteral("frame"), frame);
        break;
    }
    }
}

// The picture goes into "imageShow"; the loader also takes it from the element's text when that
// attribute is empty.
void WritePage(TXmlHelper &xml, QDomElement images, const TImageInfo &page)
{
    QDomElement node = xml.AddEmptyNode(images, QStringLiteral("image"));
    xml.AddAttribute(node, QStringLiteral("imageShow"), page.resourceImage());
    xml.AddAttribute(node, QStringLiteral("imageType"), qint64(page.resourceType()));
    xml.AddAttribute(node, QStringLiteral("imageSource"), page.resourceFile());
    xml.AddAttribute(node, QStringLiteral("imageIndex"), qint64(page.resourceIndex()));
    xml.AddAttribute(node, QStringLiteral("imageAudio"), page.audioFile());
    xml.AddNodeWithValue(node, QStringLiteral("searchText"), page.searchText());
    QDomElement embeddeds = xml.AddEmptyNode(node, QStringLiteral("embeddeds"));
    const TEmbeddedInfos &infos = page.embeddedInfos();
    // Count includes slots for which Exists is false; those are skipped, so they leave no
    // "embedded" element.
    for (int i = 0; i < infos.Count(); ++i) {
        if (!infos.Exists(i))
            continue;
        WriteEmbedded(xml, embeddeds, *infos.getEmbeddedInfo(i), infos.getEmbeddedType(i));
    }
}

// Reads the kind's attributes and content into a new object; none for a kind
// code outside 0 to 5.
std::unique_ptr<TEmbeddedInfo> ReadEmbedded(const TProjectReader &reader, const QDomElement &node,
                                            int type)
{
    // A kind with no object is returned empty before any attribute is read, and the caller drops
    // it.
    std::unique_ptr<TEmbeddedInfo> info = CreateEmbeddedInfo(type);
    if (!info)
        return info;
    const QString content = TXmlHelper::getValue(node);
    switch (type) {
    case et_Link: {
        auto *link = static_cast<TLinkEmbeddedInfo *>(info.get());
        link->setLinkType(TEmbeddedLinkType(reader.RequiredInteger(node, "linkType")));
        link->setLinkDest(content);
        break;
    }
    case et_Text: {
        auto *text = static_cast<TTextEmbeddedInfo *>(info.get());
        text->setFontType(int(reader.RequiredInteger(node, "fontType")));
        // Unlike the other font attributes, fontSize goes through no presence check.
        text->setFontSize(ParseDecimal(node.attribute(QStringLiteral("fontSize"))));
        text->setFontColor(quint32(reader.RequiredInteger(node, "fontColor")));
        text->setBold(reader.RequiredBoolean(node, "bold"));
        text->setItalic(reader.RequiredBoolean(node, "italic"));
        text->setUnderline(reader.RequiredBoolean(node, "underline"));
        text->setFillBackground(reader.RequiredBoolean(node, "fillBackground"));
        text->setBackgroundColor(quint32(reader.RequiredInteger(node, "backgroundColor")));
        text->setText(content);
        break;
    }
    case et_Image: {
        auto *image = static_cast<TImageEmbeddedInfo *>(info.get());
        // Embedded images are always read as coming from a file.
        image->setResourceType(ert_FromFile);
        image->setResourceFile(reader.Resolve(node.attribute(QStringLiteral("imageSource"))));
        image->setClickType(qint8(reader.RequiredInteger(node, "clickType")));
        image->setClickDesc(content);
        break;
    }
    case et_Audio:
    case et_Video: {
        auto *media = static_cast<TMediaEmbeddedInfo *>(info.get());
        const auto resourceType =
            TEmbeddedResourceType(reader.RequiredInteger(node, "resourceType"));
        media->setResourceType(resourceType);
        // Web addresses are kept as typed.
        media->setResourceFile(resourceType == ert_FromFile ? reader.Resolve(content) : content);
        break;
    }
    case et_Gif: {
        auto *gif = static_cast<TGifEmbeddedInfo *>(info.get());
        // The resource file is set before frameCount is checked, and the stored frames are read
        // only when that leaves none.
        gif->setResourceFile(reader.Resolve(node.attribute(QStringLiteral("resourceFile"))));
        gif->setInterval(int(reader.RequiredInteger(node, "interval")));
        // Frames freshly taken from the GIF are the truth; the stored ones
        // only serve when the GIF itself is gone.
        if (gif->frameCount() == 0) {
            const QDomElement frames = node.firstChildElement(QStringLiteral("frames"));
            for (QDomElement frame = frames.firstChildElement(QStringLiteral("frame"));
                 !frame.isNull(); frame = frame.nextSiblingElement(QStringLiteral("frame")))
                gif->addFrame(reader.Resolve(TXmlHelper::getValue(frame)));
        }
        break;
    }
    }
    // Geometry comes after the kind's own attributes. If those fail, the unique_ptr frees the
    // half-read object while the TError unwinds.
    info->setParent_width(ParseDecimal(node.attribute(QStringLiteral("parent_width"))));
    info->setParent_height(ParseDecimal(node.attribute(QStringLiteral("parent_height"))));
    info->setLeft(ParseDecimal(node.attribute(QStringLiteral("left"))));
    info->setTop(ParseDecimal(node.attribute(QStringLiteral("top"))));
    info->setWidth(ParseDecimal(node.attribute(QStringLiteral("width"))));
    info->setHeight(ParseDecimal(node.attribute(QStringLiteral("height"))));
    // Transparency is optional: when absent the object keeps its own value, but a malformed one
    // stops the load.
    if (node.hasAttribute(QStringLiteral("transparency")))
        info->setTransparency(int(reader.RequiredInteger(node, "transparency")));
    return info;
}

// XML readers turn every line end into LF; the search text keeps the CR LF
// line ends it was typed with.
QString WithCrLf(QString text)
{
    // CR LF is folded first so that it does not become CR CR LF, then lone CRs, and finally every
    // LF is widened: "a\r\nb\rc\nd" gives "a\r\nb\r\nc\r\nd".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// Type, source, index, audio and search text, in this order. A missing or
// malformed type or index ends the block quietly: older files may lack them
// and the page is still worth showing.
void ReadPageAttributes(const TProjectReader &reader, const QDomElement &node, TImageInfo &page)
{
    // Each early return keeps what was already set: with a bad imageIndex the page has its type
    // and the stored, unresolved source, but no audio and no search text.
    bool ok = false;
    const int type = node.attribute(QStringLiteral("imageType")).trimmed().toInt(&ok);
    if (!ok)
        return;
    page.setResourceType(type);
    page.setResourceFile(node.attribute(QStringLiteral("imageSource")));
    const int index = node.attribute(QStringLiteral("imageIndex")).trimmed().toInt(&ok);
    if (!ok)
        return;
    page.setResourceIndex(index);
    page.setAudioFile(node.attribute(QStringLiteral("imageAudio")));
    // Paths are resolved only once both numbers have parsed.
    page.setResourceFile(reader.Resolve(page.resourceFile()));
    page.setAudioFile(reader.Resolve(page.audioFile()));
    page.setSearchText(WithCrLf(TXmlHelper::getValueOfChild(node, QStringLiteral("searchText"))));
}

} // namespace

// Looks in the project folder first for relative paths, then falls back to the file name. With
// folder "C:\m\": "pics/a.png" gives "C:\m\pics\a.png" if that exists, else "C:\m\a.png"; a
// missing "D:\old\b.png" gives "C:\m\b.png". The fallback result is not checked for existence.
QString ResolveProjectPath(const QString &storedPath, const QString &projectFolder)
{
    if (storedPath.isEmpty())
        return storedPath;
    // A relative path means the project's folder, wherever the program runs.
    if (QDir::isRelativePath(QDir::fromNativeSeparators(storedPath))) {
        const QString inProject =
            QDir::toNativeSeparators(QDir::cleanPath(QDir(projectFolder).filePath(storedPath)));
        if (QFileInfo::exists(inProject))
            return inProject;
    } else if (QFileInfo::exists(storedPath)) {
        return storedPath;
    }
    // With no separator, cut is -1 and mid(0) keeps the whole name, so "a.png" gives the folder
    // plus "a.png".
    const int cut =
        qMax(storedPath.lastIndexOf(QLatin1Char('/')), storedPath.lastIndexOf(QLatin1Char('\\')));
    return IncludeBackslash(projectFolder) + storedPath.mid(cut + 1);
}

// The whole document is built first; a std::exception while building abandons it and returns
// false. Save runs outside the try, so whatever it throws is not caught here.
bool SaveProjectFile(const QString &path, const TUser &user, const TCustomContent &custom,
                     const TImageInfoList &pages)
{
    TXmlHelper xml(path, xhm_write_file);
    try {
        xml.CreateRoot(QStringLiteral("project"));
        QDomElement config = xml.AddEmptyNodeToRoot(QStringLiteral("config"));
        for (const TSettingElement &setting : kConfigElements)
            WriteSetting(xml, config, setting, user);
        WriteCover(xml, user, custom);
        QDomElement images = xml.AddEmptyNodeToRoot(QStringLiteral("images"));
        for (const TImageInfo *page : pages)
            WritePage(xml, images, *page);
    } catch (const std::exception &) {
        xml.Abandon();
        return false;
    }
    xml.Save();
    return true;
}

TProjectLoadResult LoadProjectFile(const QString &path, TUser &user, TCustomContent &custom,
                                   TImageInfoPool &pool, const TProjectLoadProgress &progress)
{
    // The reader is made first so that even a file that cannot be opened is reported through Fail
    // with its path.
    const TProjectReader reader(path);
    std::unique_ptr<TXmlHelper> xml;
    try {
        xml = std::make_unique<TXmlHelper>(path, xhm_read_file);
    } catch (const TError &error) {
        // The opening error's message becomes the detail of the project-file message.
        reader.Fail(error.message());
    }
    const QDomElement root = xml->RootNode();
    if (root.tagName() != QLatin1String("project"))
        reader.Fail(
            QStringLiteral("its root element is \"%1\", not \"project\"").arg(root.tagName()));
    const QDomElement config = root.firstChildElement(QStringLiteral("config"));
    const QDomElement images = root.firstChildElement(QStringLiteral("images"));
    // The root, "config" and "images" are all checked before any setting is applied, so a file
    // failing here leaves the settings as they were.
    if (config.isNull())
        reader.Fail(QStringLiteral("element \"config\" is missing"));
    if (images.isNull())
        reader.Fail(QStringLiteral("element \"images\" is missing"));

    // Settings go straight into user, so a later Fail leaves these already applied.
    for (const TSettingElement &setting : kConfigElements)
        reader.ReadSetting(config, setting, user);

    TProjectLoadResult result;
    const QDomElement cover = root.firstChildElement(QStringLiteral("cover"));
    // Without a cover element, hasCover stays false and the cover settings and custom properties
    // keep their values.
    if (!cover.isNull()) {
        result.hasCover = true;
        for (const TSettingElement &setting : kCoverHead)
            reader.ReadSetting(cover, setting, user);
        user.coverPath = reader.Resolve(user.coverPath);
        const QDomElement international = cover.firstChildElement(QStringLiteral("international"));
        // Once a cover is present, "international" and "custom" are required.
        if (international.isNull())
            reader.Fail(QStringLiteral("element \"international\" is missing"));
        for (const TReaderField &string : kReaderFields)
            user.*string.field = TXmlHelper::getValueOfChild(international, q(string.element));
        for (const TSettingElement &setting : kCoverTexts)
            reader.ReadSetting(cover, setting, user);
        const QDomElement customNode = cover.firstChildElement(QStringLiteral("custom"));
        if (customNode.isNull())
            reader.Fail(QStringLiteral("element \"custom\" is missing"));
        // The list is emptied only after "custom" was found, so a missing element fails before the
        // old properties are lost.
        custom.Clear();
        for (QDomElement property = customNode.firstChildElement(QStringLiteral("property"));
             !property.isNull(); property = property.nextSiblingElement(QStringLiteral("property")))
            custom.Add({property.attribute(QStringLiteral("key")),
                        property.attribute(QStringLiteral("value"))});
        for (const TSettingElement &setting : kCoverTail)
            reader.ReadSetting(cover, setting, user);
    }

    // The count is taken up front for the progress callback. Position counts every image element,
    // dropped ones included, so reported positions match the file.
    const int count = TXmlHelper::ChildCount(images, QStringLiteral("image"));
    int position = 0;
    for (QDomElement node = images.firstChildElement(QStringLiteral("image")); !node.isNull();
         node = node.nextSiblingElement(QStringLiteral("image"))) {
        ++position;
        QString picture = node.attribute(QStringLiteral("imageShow"));
        if (picture.isEmpty())
            picture = TXmlHelper::getValue(node); // older files keep the picture there
        auto page = std::make_unique<TImageInfo>();
        ReadPageAttributes(reader, node, *page);
        const QDomElement embeddeds = node.firstChildElement(QStringLiteral("embeddeds"));
        for (QDomElement child = embeddeds.firstChildElement(QStringLiteral("embedded"));
             !child.isNull(); child = child.nextSiblingElement(QStringLiteral("embedded"))) {
            const int type = int(reader.RequiredInteger(child, "embeddedType"));
            std::unique_ptr<TEmbeddedInfo> info = ReadEmbedded(reader, child, type);
            if (info)
                page->embeddedInfos().Add(std::move(info), TEmbeddedType(type));
        }
        // The picture is resolved after the embedded objects are read; a Fail among them frees the
        // page through its unique_ptr.
        picture = reader.Resolve(picture);
        // Called for every page, missing ones too, before the picture is checked; the last call
        // has position equal to count.
        if (progress)
            progress(position, count);
        if (!QFileInfo::exists(picture)) {
            result.missingPages.append({position, picture});
            // On continue the unique_ptr frees the dropped page and its objects.
            continue;
        }
        page->setResourceImage(picture);
        // The pool takes the page through release; only pages whose picture exists get here.
        pool.put(page.release());
    }
    return result;
}
