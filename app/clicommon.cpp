#include "app/clicommands.h"

#include "toolchain/apperror.h"

#include <QTextStream>

int FinishCommandLine(const QString &command, bool parsed, const QString &error, bool helpOnly,
                      const QString &help)
{
    if (!parsed) {
        QTextStream(stderr) << "vellumet-cli " << command << ": " << error << "\n\n" << help;
        return ce_Usage;
    }
    if (helpOnly) {
        QTextStream(stdout) << help;
        return ce_Success;
    }
    return -1;
}

int RunReportingErrors(const std::function<void()> &work)
{
    QTextStream err(stderr);
    try {
        work();
        return ce_Success;
    } catch (const TError &e) {
        err << e.message() << Qt::endl;
    } catch (const std::exception &e) {
        err << QString::fromLocal8Bit(e.what()) << Qt::endl;
    }
    return ce_Failed;
}
