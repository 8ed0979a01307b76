// The settings reader on any file, as the settings file and as its legacy
// INI form. An unreadable settings file is moved aside, never left in place
// to be overwritten; settings that were read save and read again alike.
#include "fuzzinput.h"

#include "persist/user.h"
#include "toolchain/apperror.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>

namespace {

bool SameNonTextValues(const TUser &a, const TUser &b)
{
    const QMetaObject *meta = a.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.typeId() != QMetaType::QString && property.read(&a) != property.read(&b))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString base = fuzzinput::Folder() + QStringLiteral("UserConfig");
    const QString legacyBase = fuzzinput::Folder() + QStringLiteral("Legacy");
    fuzzinput::WriteInput(QStringLiteral("Legacy.ini"), data, size);
    TUser legacy(legacyBase);
    if (!legacy.LoadConfigs().isEmpty())
        fuzzinput::Finding("a legacy file alone reported a problem");

    fuzzinput::WriteInput(QStringLiteral("UserConfig.xml"), data, size);
    TUser settings(base);
    const QString problem = settings.LoadConfigs();
    if (!problem.isEmpty()) {
        if (QFileInfo::exists(base + QStringLiteral(".xml")))
            fuzzinput::Finding("an unreadable settings file stayed in place");
        QFile::remove(base + QStringLiteral(".xml.unreadable"));
        return 0;
    }
    try {
        settings.SaveConfigs();
    } catch (const TError &error) {
        fuzzinput::Finding(qPrintable(error.message()));
    }
    TUser again(base);
    if (!again.LoadConfigs().isEmpty())
        fuzzinput::Finding("saved settings do not read again");
    if (!SameNonTextValues(settings, again))
        fuzzinput::Finding("saved settings read back with other values");
    return 0;
}
