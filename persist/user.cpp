/*
 * Saves and loads the program's settings object by walking the Qt properties that TUser declares,
 * so each property becomes one element, named after it, under a "Configs" root. LoadUserSettings
 * resets the one shared object to its defaults, binds it to a base path and loads it. Loading
 * falls back to the legacy INI file when no XML file exists, and it moves an unreadable XML file
 * aside so the next save cannot overwrite it. Saving writes every property as text through
 * TXmlHelper.
 */
#include "persist/user.h"

#include "persist/inifile.h"
#include "persist/xmlhelper.h"
#include "toolchain/apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <memory>

namespace {

const QString kRootName = QStringLiteral("Configs");
const QString kIniSection = QStringLiteral("Configs");

// The properties of the settings object in declaration order.
QList<QMetaProperty> SettingProperties(const QObject &object)
{
    const QMetaObject *meta = object.metaObject();
    QList<QMetaProperty> properties;
    // propertyOffset is the index of the first property TUser itself declares, so QObject's own
    // objectName stays out of the file.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        properties.append(meta->property(i));
    return properties;
}

QString ValueText(const QVariant &value)
{
    // Bools and ints get a fixed spelling that LoadConfigs parses back: true gives "true", 42
    // gives "42".
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
        return QString::number(value.toInt());
    default:
        return value.toString();
    }
}

// Keeps a settings file that could not be read, so that the next save does
// not destroy what the user may still want to recover. Returns the new name,
// or empty text when it could not be moved.
QString MoveAside(const QString &path)
{
    QString aside = path + QStringLiteral(".unreadable");
    // The first free name wins: when file.xml.unreadable already exists, the file becomes
    // file.xml.unreadable-2, then -3 and so on.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".unreadable-%1").arg(n);
    return QFile::rename(path, aside) ? aside : QString();
}

} // namespace

TUser::TUser(const QString &basePath, QObject *parent) : QObject(parent)
{
    BindToFile(basePath);
}

void TUser::BindToFile(const QString &basePath)
{
    // An empty base path clears both paths, which makes LoadConfigs, LoadConfigs_old and
    // SaveConfigs return without touching any file.
    fUserConfigFilePath_xml = basePath.isEmpty() ? QString() : basePath + QStringLiteral(".xml");
    fUserConfigFilePath_ini = basePath.isEmpty() ? QString() : basePath + QStringLiteral(".ini");
}

void TUser::ResetToDefaults()
{
    // A fresh object holds the member initializers' values. Only declared properties are copied,
    // so the bound file paths stay as they were.
    const TUser defaults;
    for (const QMetaProperty &property : SettingProperties(*this))
        property.write(this, property.read(&defaults));
}

void TUser::Reset(const QString &basePath)
{
    ResetToDefaults();
    BindToFile(basePath);
}

QString TUser::LoadConfigs()
{
    if (fUserConfigFilePath_xml.isEmpty())
        return QString();
    if (!QFileInfo::exists(fUserConfigFilePath_xml)) {
        LoadConfigs_old();
        return QString();
    }

    std::unique_ptr<TXmlHelper> xml;
    try {
        xml = std::make_unique<TXmlHelper>(fUserConfigFilePath_xml, xhm_read_file);
        // Another program's XML file in this place holds no settings, and the
        // next save would destroy it.
        if (xml->RootNode().tagName() != kRootName)
            throw TError(QStringLiteral("%1: its root element is \"%2\", not \"%3\"")
                             .arg(fUserConfigFilePath_xml, xml->RootNode().tagName(), kRootName));
    } catch (const TError &error) {
        // Reached before any property is written, so a failed read leaves the settings unchanged.
        // An empty result from MoveAside only drops the sentence about the kept file.
        const QString aside = MoveAside(fUserConfigFilePath_xml);
        QString text = QStringLiteral("The settings file could not be read:\n%1\n\n"
                                      "Vellumet starts with its default settings.")
                           .arg(error.message());
        if (!aside.isEmpty())
            text += QStringLiteral("\nThe unreadable file was kept as \"%1\".")
                        .arg(QDir::toNativeSeparators(aside));
        return text;
    }

    const QDomElement root = xml->RootNode();
    for (const QMetaProperty &property : SettingProperties(*this)) {
        const QString text =
            TXmlHelper::getValueOfChild(root, QString::fromLatin1(property.name()));
        switch (property.typeId()) {
        case QMetaType::Int: {
            bool ok = false;
            // Surrounding spaces are allowed: " 42 " gives 42. Empty or non-numeric text such as
            // "4x" keeps the current value.
            const int value = text.trimmed().toInt(&ok);
            if (ok)
                property.write(this, value);
            break;
        }
        case QMetaType::Bool: {
            // Only "true" or "false", in any letter case, change the value; "1", empty or spaced
            // text keeps it.
            const QString lower = text.toLower();
            if (lower == QLatin1String("true"))
                property.write(this, true);
            else if (lower == QLatin1String("false"))
                property.write(this, false);
            break;
        }
        default:
            // Strings take the text as it is, so a string property whose element is missing
            // becomes empty.
            property.write(this, text);
            break;
        }
    }
    return QString();
}

void TUser::LoadConfigs_old()
{
    if (fUserConfigFilePath_ini.isEmpty() || !QFileInfo::exists(fUserConfigFilePath_ini))
        return;
    const TIniFile ini(fUserConfigFilePath_ini);
    for (const QMetaProperty &property : SettingProperties(*this)) {
        const QString key = QString::fromLatin1(property.name());
        switch (property.typeId()) {
        case QMetaType::Int:
            // The current value is the fallback, so a key missing from the INI file keeps it. Bool
            // properties are not read from the INI file at all.
            property.write(this, ini.ReadInteger(kIniSection, key, property.read(this).toInt()));
            break;
        case QMetaType::QString:
            property.write(this, ini.ReadString(kIniSection, key, property.read(this).toString()));
            break;
        default:
            break;
        }
    }
}

void TUser::SaveConfigs() const
{
    if (fUserConfigFilePath_xml.isEmpty())
        return;
    TXmlHelper xml(fUserConfigFilePath_xml, xhm_write_file);
    xml.CreateRoot(kRootName);
    for (const QMetaProperty &property : SettingProperties(*this))
        xml.AddNodeWithValueToRoot(QString::fromLatin1(property.name()),
                                   ValueText(property.read(this)));
    xml.Save();
}

TUser &UserSettings()
{
    static TUser instance;
    return instance;
}

QString LoadUserSettings(const QString &basePath)
{
    TUser &settings = UserSettings();
    settings.Reset(basePath);
    return settings.LoadConfigs();
}
