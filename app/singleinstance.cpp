#include "app/singleinstance.h"

#include <QDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

static QString lockFilePath()
{
    QString name = QStringLiteral("Vellumet");
#ifdef Q_OS_UNIX
    name += QLatin1Char('-') + QString::number(getuid());
#endif
    return QDir::temp().filePath(name + QStringLiteral(".lock"));
}

TSingleInstance::TSingleInstance() : fLock(std::make_unique<QLockFile>(lockFilePath()))
{
    // Never expire the lock of a living copy, however long it runs.
    fLock->setStaleLockTime(0);
}

bool TSingleInstance::Acquire()
{
    return fLock->tryLock(0);
}
