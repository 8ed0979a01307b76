/*
 * Loads a project into objects of its own: a copy of the current settings, an empty custom list
 * and an owning pool. If LoadProjectFile throws, the unique_ptrs in the local result free
 * everything that was read.
 */
#include "persist/projectstage.h"

#include "persist/user.h"

#include <QMetaProperty>

void CopyUserSettings(const TUser &from, TUser &to)
{
    const QMetaObject *meta = from.metaObject();
    // Starts at propertyOffset, so properties declared by base classes are not copied.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        property.write(&to, property.read(&from));
    }
}

TStagedProject StageProjectFile(const QString &path, const TUser &current,
                                const TProjectLoadProgress &progress)
{
    TStagedProject staged;
    staged.settings = std::make_unique<TUser>();
    CopyUserSettings(current, *staged.settings);
    staged.pages = std::make_unique<TImageInfoPool>(TImageInfoPool::po_OwnsRecords);
    const TProjectLoadResult result =
        LoadProjectFile(path, *staged.settings, staged.custom, *staged.pages, progress);
    staged.hasCover = result.hasCover;
    return staged;
}
