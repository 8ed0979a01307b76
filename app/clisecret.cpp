#include "app/clisecret.h"

#include <QFile>

bool ReadSecret(const TSecretSource &source, const QString &what, QString &secret, QString &error)
{
    if (source.hasValue) {
        secret = source.value;
        return true;
    }
    if (!source.file.isEmpty()) {
        QFile file(source.file);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("%1: %2").arg(source.file, file.errorString());
            return false;
        }
        // Only the first line counts, without its line end, so that files
        // written by "echo" work as well as files without a final newline.
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        secret = QString::fromUtf8(line);
        return true;
    }
    if (source.environment && qEnvironmentVariableIsSet(source.environment)) {
        secret = qEnvironmentVariable(source.environment);
        return true;
    }
    error = QStringLiteral("no %1 given").arg(what);
    return false;
}
