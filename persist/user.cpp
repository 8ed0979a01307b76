#include "persist/user.h"

#include "persist/xmlhelper.h"
#include "toolchain/apperror.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSettings>
#include <memory>

namespace {

// The 70 settings, in declaration order (QObject's own properties come first).
QList<QMetaProperty> settingProperties()
{
    QList<QMetaProperty> properties;
    const QMetaObject &meta = TUser::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        properties.append(meta.property(i));
    return properties;
}

bool isInteger(const QMetaProperty &property)
{
    return property.metaType().id() == QMetaType::Int;
}

bool isBoolean(const QMetaProperty &property)
{
    return property.metaType().id() == QMetaType::Bool;
}

std::unique_ptr<TUser> &instance()
{
    static std::unique_ptr<TUser> settings;
    return settings;
}

} // namespace

TUser::TUser(const QString &basePath)
    : FUserConfigFilePath_xml(basePath + QStringLiteral(".xml")),
      FUserConfigFilePath_ini(basePath + QStringLiteral(".ini"))
{}

void TUser::ResetToDefaults()
{
    const TUser defaults;
    for (const QMetaProperty &property : settingProperties())
        property.write(this, property.read(&defaults));
}

void TUser::SaveConfigs() const
{
    TXmlHelper xml(FUserConfigFilePath_xml, xhm_write_file);
    xml.CreateRoot(QStringLiteral("Configs"));
    for (const QMetaProperty &property : settingProperties()) {
        const QVariant value = property.read(this);
        QString text;
        if (isBoolean(property))
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else
            text = value.toString();
        xml.AddNodeWithValueToRoot(QString::fromLatin1(property.name()), text);
    }
    xml.Save();
}

void TUser::LoadConfigs()
{
    if (!QFileInfo::exists(FUserConfigFilePath_xml)) {
        LoadConfigs_old();
        return;
    }
    TXmlHelper xml(FUserConfigFilePath_xml, xhm_read_file);
    const QDomElement root = xml.RootNode();
    for (const QMetaProperty &property : settingProperties()) {
        const QString text = xml.getValueOfChild(root, QString::fromLatin1(property.name()));
        if (isInteger(property)) {
            bool ok = false;
            const int number = text.toInt(&ok);
            if (ok)
                property.write(this, number);
        } else if (isBoolean(property)) {
            const QString word = text.toLower();
            if (word == QLatin1String("true"))
                property.write(this, true);
            else if (word == QLatin1String("false"))
                property.write(this, false);
        } else {
            property.write(this, text);
        }
    }
}

void TUser::LoadConfigs_old()
{
    if (!QFileInfo::exists(FUserConfigFilePath_ini))
        return;
    QSettings ini(FUserConfigFilePath_ini, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Configs"));
    for (const QMetaProperty &property : settingProperties()) {
        if (isBoolean(property))
            continue;
        const QString key = QString::fromLatin1(property.name());
        const QVariant current = property.read(this);
        if (isInteger(property)) {
            bool ok = false;
            const int number = ini.value(key, current).toInt(&ok);
            if (ok)
                property.write(this, number);
        } else {
            // The INI reader turns a value with commas into a list.
            const QVariant value = ini.value(key, current);
            property.write(this, value.typeId() == QMetaType::QStringList
                                     ? value.toStringList().join(QStringLiteral(", "))
                                     : value.toString());
        }
    }
}

TUser &UserSettings()
{
    std::unique_ptr<TUser> &settings = instance();
    if (!settings)
        settings = std::make_unique<TUser>();
    return *settings;
}

QString LoadUserSettings(const QString &basePath)
{
    std::unique_ptr<TUser> &settings = instance();
    settings = std::make_unique<TUser>(basePath);
    try {
        settings->LoadConfigs();
        return QString();
    } catch (const TError &error) {
        // Keep the unreadable file for the user instead of overwriting it
        // with the defaults at the next save.
        const QString broken = settings->configFilePath();
        QString keptAs = broken + QStringLiteral(".unreadable");
        for (int n = 2; QFileInfo::exists(keptAs); ++n)
            keptAs = broken + QStringLiteral(".unreadable-%1").arg(n);
        const bool kept = QFile::rename(broken, keptAs);
        settings->ResetToDefaults();
        return QStringLiteral("The settings file could not be read:\n%1\n\n"
                              "Vellumet starts with its default settings.%2")
            .arg(error.message(),
                 kept ? QStringLiteral(" The unreadable file was kept as %1.").arg(keptAs)
                      : QString());
    }
}
