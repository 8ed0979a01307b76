#include "publish/keytool.h"

#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/javatools.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kKeyToolJar = QStringLiteral("KeyTool.jar");
const int kDaysPerYear = 365;

} // namespace

TKeyTool::TKeyTool()
    : fKeyRootPath(IncludeBackslash(GetUserDataFolder() + QStringLiteral("Keys"))),
      fToolPath(GetToolsFolder())
{
    QDir().mkpath(fKeyRootPath);
}

QString TKeyTool::DistinguishedName(const QString &creatorName, const QString &unit,
                                    const QString &organisation, const QString &locality,
                                    const QString &state, const QString &countryCode)
{
    return QStringLiteral("CN = ") + creatorName + QStringLiteral(" OU = ") + unit +
           QStringLiteral(" O = ") + organisation + QStringLiteral(" L = ") + locality +
           QStringLiteral(" ST = ") + state + QStringLiteral(" C = ") + countryCode +
           QLatin1Char(' ');
}

void TKeyTool::CreateKey()
{
    // completeBaseName drops only the last extension: My.Store.key gives My.Store.
    FKeyName = QFileInfo(FKeyPath).completeBaseName().toLower();
    const QString output = RunJavaTool(
        kKeyToolJar,
        {QStringLiteral("-genkey"), QStringLiteral("-v"), QStringLiteral("-keystore"), FKeyPath,
         QStringLiteral("-alias"), FKeyName, QStringLiteral("-keyalg"), QStringLiteral("RSA"),
         QStringLiteral("-keysize"), QStringLiteral("2048"), QStringLiteral("-validity"),
         QString::number(FValidity * kDaysPerYear), QStringLiteral("-keypass"), FKeyPassword,
         QStringLiteral("-storepass"), FKeyPassword, QStringLiteral("-dname"),
         DistinguishedName(FCreatorName, FOrganizationalUnit, FOrganizational, FCityOrLocality,
                           FStateOrProvince, FCountryCode)},
        fToolPath);
    if (ToolOutputReportsException(output))
        throw TError(output);
    // A tool that ended without its marker and without the store has still failed.
    if (!QFileInfo::exists(FKeyPath))
        throw TError(output.trimmed().isEmpty()
                         ? QStringLiteral("The key store %1 was not created.").arg(FKeyPath)
                         : output);
}

QString TKeyTool::ListKeys(const QString &name, const QString &password) const
{
    return RunJavaTool(kKeyToolJar,
                       {QStringLiteral("-list"), QStringLiteral("-keystore"), name,
                        QStringLiteral("-storepass"), password},
                       fToolPath);
}

void TKeyTool::GetKeyList(const QString &name, const QString &password, QStringList *keys) const
{
    if (!keys)
        return;
    const QString output = ListKeys(name, password);
    // An error text is no list of keys, whatever commas it holds.
    if (ToolOutputReportsException(output))
        return;
    static const QRegularExpression lineBreak(QStringLiteral("\r?\n"));
    for (const QString &line : output.split(lineBreak)) {
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma >= 0)
            keys->append(line.left(comma));
    }
}

bool TKeyTool::ValidateStorePassword(const QString &name, const QString &password) const
{
    return !ToolOutputReportsException(ListKeys(name, password));
}

bool TKeyTool::ValidateKeyPassword(const QString &name, const QString &password, const QString &key,
                                   const QString &keypass) const
{
    const QString output =
        RunJavaTool(kKeyToolJar,
                    {QStringLiteral("-keypasswd"), QStringLiteral("-alias"), key,
                     QStringLiteral("-keypass"), keypass, QStringLiteral("-new"), keypass,
                     QStringLiteral("-storepass"), password, QStringLiteral("-keystore"), name},
                    fToolPath);
    return !ToolOutputReportsException(output);
}
