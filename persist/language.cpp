/*
 * Applies localized texts: the message table comes from an INI section, and per-window language
 * files set properties of a form and its children by name. LoadFormLanguage reads and decodes the
 * file, splits it into lines and hands them to ApplyFormLanguage. That splits each line into a
 * component reference, a property and a value, and passes them to SetComponentProperty.
 * SetComponentProperty maps the file's names (Caption, Hint, Items, Left...) onto Qt properties
 * through the meta-object system, and AssignByKind converts the text by the property's type. A
 * failed conversion throws TError out of the whole chain.
 */
#include "persist/language.h"

#include "persist/inifile.h"
#include "persist/messagetable.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaClassInfo>
#include <QMetaProperty>
#include <QObject>
#include <QRect>
#include <QRegularExpression>
#include <QStringConverter>

namespace {

const QChar kEscape = QLatin1Char('\\');
const QString kNoQuotes;
const QString kDoubleQuote = QStringLiteral("\"");
// "||" serves both as the line-break marker in text values and as the item separator in list
// values.
const QString kListSeparator = QStringLiteral("||");
const QString kLineBreak = QStringLiteral("\n");

// The unit names of the windows that have language files.
struct TFormUnit
{
    const char *className;
    const char *unitName;
};

// FormUnitName matches these against the form's class and each base class, so a subclass of a
// listed window uses the same file.
const TFormUnit kFormUnits[] = {
    {"TfrmMain", "uMain"},
    {"TfrmSelectPDF", "uFrmSelectPDF"},
    {"TfrmPublish", "uFrmPublish"},
    {"TfrmGsPath", "uFrmGsPath"},
    {"TfrmSetAndroidSDK", "uFrmSetAndroidSDK"},
};

// Per-form files are UTF-16 little-endian; files saved by other editors
// carry a byte-order mark or are plain UTF-8.
QString DecodeFormLanguage(const QByteArray &bytes)
{
    if (QStringConverter::encodingForData(bytes))
        return DecodeTextFile(bytes);
    // An even length with a zero byte is taken as UTF-16LE without a mark: ASCII characters in
    // UTF-16LE have a zero high byte, while UTF-8 text normally holds no zero bytes.
    if (bytes.size() % 2 == 0 && bytes.contains('\0')) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(bytes);
    }
    return DecodeTextFile(bytes);
}

QStringList SplitLines(const QString &text)
{
    // "\r\n" is listed first so that it counts as one break and not two.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineEnd);
}

bool IsFormName(const QObject *form, const QString &name)
{
    if (name.compare(form->objectName(), Qt::CaseInsensitive) == 0)
        return true;
    // A form without object name answers to its class name without the "T".
    QString className = QString::fromLatin1(form->metaObject()->className());
    if (className.startsWith(QLatin1Char('T')))
        className.remove(0, 1);
    // The class-name fallback applies only to an empty object name: a form of class TfrmMain with
    // no object name answers to frmMain.
    return form->objectName().isEmpty() && name.compare(className, Qt::CaseInsensitive) == 0;
}

QObject *FindComponent(QObject *form, const QString &name)
{
    // findChildren searches recursively, so any descendant can match. When names repeat, the first
    // in Qt's search order wins.
    const QList<QObject *> children = form->findChildren<QObject *>();
    for (QObject *child : children) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

QMetaProperty FindProperty(const QObject *component, const QString &name)
{
    const QMetaObject *meta = component->metaObject();
    // The scan includes inherited properties and returns the first case-insensitive match, or an
    // invalid QMetaProperty when none matches.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (name.compare(QLatin1String(property.name()), Qt::CaseInsensitive) == 0)
            return property;
    }
    return QMetaProperty();
}

bool HasWritableProperty(const QObject *component, const QString &name)
{
    const QMetaProperty property = FindProperty(component, name);
    return property.isValid() && property.isWritable();
}

[[noreturn]] void ThrowNotConvertible(const QObject *component, const QString &property,
                                      const QString &value, const QString &kind)
{
    throw TError(QStringLiteral("The language file gives \"%1\" for %2.%3, which is not %4.")
                     .arg(value, component->objectName(), property, kind));
}

int ToInteger(const QObject *component, const QString &property, const QString &value)
{
    bool ok = false;
    // Surrounding blanks are allowed, so " 12 " gives 12, while "12px" throws.
    const int number = value.trimmed().toInt(&ok);
    if (!ok)
        ThrowNotConvertible(component, property, value, QStringLiteral("a whole number"));
    return number;
}

QStringList ToList(const QString &value)
{
    return SplitQuoted(value, kListSeparator, kEscape, kDoubleQuote);
}

bool IsIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Converts the value by the property's kind and assigns it. Kinds without a
// conversion (enumerations, flags, floating point, characters...) are ignored.
void AssignByKind(QObject *component, const QMetaProperty &property, const QString &value)
{
    if (!property.isWritable() || property.isEnumType())
        return;
    const int typeId = property.typeId();
    if (IsIntegerType(typeId)) {
        property.write(component, ToInteger(component, QLatin1String(property.name()), value));
    } else if (typeId == QMetaType::QString) {
        // "Line1||Line2" becomes two lines.
        property.write(component, QString(value).replace(kListSeparator, kLineBreak));
    } else if (typeId == QMetaType::QStringList) {
        property.write(component, ToList(value));
    } else if (property.metaType().flags() & QMetaType::PointerToQObject) {
        ThrowNotConvertible(component, QLatin1String(property.name()), value,
                            QStringLiteral("a list of texts"));
    }
}

// Assigns to the first of the named properties the component has; false when
// it has none of them.
bool AssignFirst(QObject *component, const QStringList &names, const QString &value)
{
    // The order of the names sets priority. A name that exists but is read-only is passed over for
    // the next one. True is returned once a writable property is found, even when AssignByKind
    // then ignores its kind.
    for (const QString &name : names) {
        const QMetaProperty property = FindProperty(component, name);
        if (property.isValid() && property.isWritable()) {
            AssignByKind(component, property, value);
            return true;
        }
    }
    return false;
}

bool IsTopLevelWidget(const QObject *component)
{
    // A widget with no widget parent is a window, so its Caption goes to windowTitle first.
    return component->isWidgetType() &&
           (!component->parent() || !component->parent()->isWidgetType());
}

// Item lists of views and combo boxes live in an item model the widget owns.
void FillItemModel(QObject *component, const QStringList &items)
{
    // Only a model that is a direct child counts; without one, the items are dropped.
    auto *model = component->findChild<QAbstractItemModel *>(QString(), Qt::FindDirectChildrenOnly);
    if (!model)
        return;
    // The rows are replaced wholesale: all existing rows are removed, then one row per item is
    // inserted, with its text in column 0.
    model->removeRows(0, model->rowCount());
    model->insertRows(0, int(items.size()));
    for (int row = 0; row < items.size(); ++row)
        model->setData(model->index(row, 0), items.at(row), Qt::DisplayRole);
}

// Left, Top, Width and Height of widgets, whose own x/y/width/height are
// read-only: they go through the geometry.
void AssignGeometry(QObject *component, const QString &name, const QString &value)
{
    const QMetaProperty geometry = FindProperty(component, QStringLiteral("geometry"));
    if (!geometry.isValid() || !geometry.isWritable() || geometry.typeId() != QMetaType::QRect)
        return;
    // The value is converted before anything changes, so a bad number throws with the geometry
    // untouched.
    const int number = ToInteger(component, name, value);
    QRect rect = geometry.read(component).toRect();
    const QString lower = name.toLower();
    if (lower == QLatin1String("left")) {
        // moveLeft and moveTop keep the size, while setWidth and setHeight keep the top-left
        // corner.
        rect.moveLeft(number);
    } else if (lower == QLatin1String("top")) {
        rect.moveTop(number);
    } else if (lower == QLatin1String("width")) {
        rect.setWidth(number);
        // "Width=120" sets both the geometry width and minimumWidth to 120.
        AssignFirst(component, {QStringLiteral("minimumWidth")}, value);
    } else {
        rect.setHeight(number);
        AssignFirst(component, {QStringLiteral("minimumHeight")}, value);
    }
    geometry.write(component, rect);
}

} // namespace

QStringList SplitQuoted(const QString &text, const QString &delimiter, QChar escape,
                        const QString &quotes)
{
    QStringList list;
    QString item;
    bool quoting = false;
    // Traced: with delimiter "||", escape '\\' and quote '"', the text a||"b||c"||d\| gives a,
    // b||c and d|.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == escape) {
            if (i + 1 < text.size())
                item += text.at(++i);
        } else if (quotes.contains(c)) {
            quoting = !quoting;
        } else if (quoting) {
            item += c;
        } else if (!delimiter.isEmpty() && QStringView(text).mid(i).startsWith(delimiter)) {
            list.append(item);
            item.clear();
            // The loop's own increment covers the delimiter's last character.
            i += int(delimiter.size()) - 1;
        } else {
            item += c;
        }
    }
    // The last item is always appended, so empty text gives one empty item and "a||" gives a and
    // an empty item.
    list.append(item);
    return list;
}

bool LoadMessageTable(int highestIndex, const QString &fileName, const QString &section)
{
    if (fileName.isEmpty())
        return false;
    QString path = fileName;
    // Absolute paths, and relative ones that exist from the current folder, are used as given.
    if (!QFileInfo::exists(path) && QDir::isRelativePath(path))
        path = GetProgramFolder() + fileName;

    const TIniFile ini(path);
    // An index above the table's last entry is clamped, and a negative one reads nothing. Keys are
    // the entry numbers in decimal: "0", "1", and so on.
    const int last = std::min(highestIndex, kMessageTableSize - 1);
    for (int entry = 0; entry <= last; ++entry) {
        QString value = ini.ReadString(section, QString::number(entry), QString());
        // Empty values leave the entry as it was. A missing file reads as empty, so the result is
        // still true.
        if (!value.isEmpty())
            SetMessageTableEntry(entry, value.replace(kListSeparator, kLineBreak));
    }
    return true;
}

QString FormUnitName(const QObject *form)
{
    const QMetaObject *meta = form->metaObject();
    // The class info takes precedence over the known-window table, and the class name is the last
    // resort, including any leading "T".
    const int info = meta->indexOfClassInfo("LanguageUnit");
    if (info >= 0)
        return QString::fromUtf8(meta->classInfo(info).value());
    for (const QMetaObject *m = meta; m; m = m->superClass()) {
        for (const TFormUnit &unit : kFormUnits) {
            if (qstrcmp(m->className(), unit.className) == 0)
                return QString::fromLatin1(unit.unitName);
        }
    }
    return QString::fromLatin1(meta->className());
}

bool LoadFormLanguage(QObject *form, const QString &fileName)
{
    // An explicit file name is used as given, relative to the Language folder.
    const QString name =
        fileName.isEmpty() ? FormUnitName(form) + QStringLiteral(".lng") : fileName;
    QFile file(GetProgramFolder() + QStringLiteral("Language") + QDir::separator() + name);
    // A missing or unreadable file returns true and leaves the form unchanged.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    ApplyFormLanguage(form, SplitLines(DecodeFormLanguage(file.readAll())));
    return true;
}

void ApplyFormLanguage(QObject *form, const QStringList &lines)
{
    for (const QString &line : lines) {
        // No character acts as a quote here, so only a backslash protects an '='. Pieces after the
        // second are joined back: "lbl.Caption=a=b" gives the value a=b, untrimmed.
        const QStringList pieces = SplitQuoted(line, QStringLiteral("="), kEscape, kNoQuotes);
        if (pieces.size() < 2)
            continue;
        const QString key = pieces.at(0).trimmed();
        QString value = pieces.at(1);
        for (int i = 2; i < pieces.size(); ++i)
            value += QLatin1Char('=') + pieces.at(i);

        const QStringList names = SplitQuoted(key, QStringLiteral("."), kEscape, kDoubleQuote);
        // A key without exactly one unquoted dot, such as Caption or a.b.c, is applied to the form
        // itself, with the whole key as the property name.
        if (names.size() != 2) {
            SetComponentProperty(form, key, value);
            continue;
        }
        const QString reference = names.at(0).trimmed();
        const QString property = names.at(1).trimmed();
        // An empty reference, or the form's own name, targets the form; an unknown component name
        // skips the line.
        QObject *component = reference.isEmpty() || IsFormName(form, reference)
                                 ? form
                                 : FindComponent(form, reference);
        if (component && !property.isEmpty())
            SetComponentProperty(component, property, value);
    }
}

void SetComponentProperty(QObject *component, const QString &propertyName, const QString &value)
{
    if (!component)
        return;
    const QString name = propertyName.toLower();
    if (name == QLatin1String("caption")) {
        QStringList candidates;
        // For a window the order is windowTitle, text, title; for any other object it is text,
        // title, windowTitle.
        if (IsTopLevelWidget(component))
            candidates << QStringLiteral("windowTitle");
        candidates << QStringLiteral("text") << QStringLiteral("title")
                   << QStringLiteral("windowTitle");
        AssignFirst(component, candidates, value);
    } else if (name == QLatin1String("hint")) {
        AssignFirst(component, {QStringLiteral("toolTip")}, value);
    } else if (name == QLatin1String("text")) {
        AssignFirst(component, {QStringLiteral("text"), QStringLiteral("plainText")}, value);
    } else if (name == QLatin1String("lines")) {
        const QMetaProperty lines = FindProperty(component, QStringLiteral("lines"));
        // A string-list lines property gets the split list. Otherwise plainText gets the items
        // joined, so "a||b" becomes two lines.
        if (lines.isValid() && lines.typeId() == QMetaType::QStringList)
            AssignByKind(component, lines, value);
        else if (HasWritableProperty(component, QStringLiteral("plainText")))
            FindProperty(component, QStringLiteral("plainText"))
                .write(component, ToList(value).join(kLineBreak));
    } else if (name == QLatin1String("items")) {
        const QMetaProperty items = FindProperty(component, QStringLiteral("items"));
        // A string-list items property gets the list. An items property of another kind blocks the
        // item model, and nothing is set.
        if (items.isValid() && items.typeId() == QMetaType::QStringList)
            AssignByKind(component, items, value);
        else if (!items.isValid())
            FillItemModel(component, ToList(value));
    } else if (name == QLatin1String("left") || name == QLatin1String("top") ||
               name == QLatin1String("width") || name == QLatin1String("height")) {
        // The exact name is tried first. QWidget's width and height are read-only, so for widgets
        // these fall through to the geometry.
        if (!AssignFirst(component, {name}, value))
            AssignGeometry(component, name, value);
    } else {
        // The name is passed as given, because FindProperty ignores letter case. Read-only
        // properties and kinds without a conversion are skipped inside AssignByKind.
        const QMetaProperty property = FindProperty(component, propertyName);
        if (property.isValid())
            AssignByKind(component, property, value);
    }
}

void LoadProgramMessageTable()
{
    // The path is relative, so LoadMessageTable tries it from the current folder first and then
    // from the program folder.
    LoadMessageTable(kMessageTableSize - 1, QStringLiteral("Language/English.lng"),
                     QStringLiteral("Strings"));
}
