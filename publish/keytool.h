#pragma once

#include "toolchain/javatools.h"

#include <QString>
#include <QStringList>

// Signing keys: creates a key store holding one key, lists the keys of a
// store and checks store and key passwords, all through KeyTool.jar. Every
// key made here is the only key of its store, named after the store file
// and protected by the store's password. Nothing is cached: every call runs
// the tool again.
class TKeyTool
{
public:
    // Creates the default home of key stores when it is missing.
    TKeyTool();

    // Creates the store KeyPath() with one RSA key named after the store
    // file; throws TError with the tool's output when that fails.
    void CreateKey();
    // Appends the aliases of the store to keys (the list is not cleared).
    void GetKeyList(const QString &name, const QString &password, QStringList *keys) const;
    // Wrong passwords answer false; only a Java that cannot start throws.
    bool ValidateStorePassword(const QString &name, const QString &password) const;
    bool ValidateKeyPassword(const QString &name, const QString &password, const QString &key,
                             const QString &keypass) const;

    // The name in the form the tool expects: each label, " = ", the value and
    // a blank, empty values included.
    static QString DistinguishedName(const QString &creatorName, const QString &unit,
                                     const QString &organisation, const QString &locality,
                                     const QString &state, const QString &countryCode);

    // The per-user "Keys" folder, with trailing separator.
    const QString &keyRootPath() const { return fKeyRootPath; }

    const QString &KeyPath() const { return FKeyPath; }
    void setKeyPath(const QString &value) { FKeyPath = value; }
    const QString &Organizational() const { return FOrganizational; }
    void setOrganizational(const QString &value) { FOrganizational = value; }
    const QString &OrganizationalUnit() const { return FOrganizationalUnit; }
    void setOrganizationalUnit(const QString &value) { FOrganizationalUnit = value; }
    const QString &CityOrLocality() const { return FCityOrLocality; }
    void setCityOrLocality(const QString &value) { FCityOrLocality = value; }
    int Validity() const { return FValidity; }
    void setValidity(int years) { FValidity = years; }
    const QString &StateOrProvince() const { return FStateOrProvince; }
    void setStateOrProvince(const QString &value) { FStateOrProvince = value; }
    const QString &CreatorName() const { return FCreatorName; }
    void setCreatorName(const QString &value) { FCreatorName = value; }
    const QString &KeyPassword() const { return FKeyPassword; }
    void setKeyPassword(const QString &value) { FKeyPassword = value; }
    const QString &CountryCode() const { return FCountryCode; }
    void setCountryCode(const QString &value) { FCountryCode = value; }
    const QString &KeyName() const { return FKeyName; }
    void setKeyName(const QString &value) { FKeyName = value; }

private:
    TJavaToolRun ListKeys(const QString &name, const QString &password) const;

    QString fKeyRootPath;
    QString fToolPath;
    QString FKeyPath;
    QString FOrganizational;
    QString FOrganizationalUnit;
    QString FCityOrLocality;
    int FValidity = 25;
    QString FStateOrProvince;
    QString FCreatorName;
    QString FKeyPassword;
    QString FCountryCode;
    QString FKeyName;
};

// Checks before a build that the store opens with its password and holds the
// key alias, which opens with its own. Throws TError saying in one sentence
// what is wrong: no such file, not a key store, wrong store password, no
// such key, wrong key password.
void CheckSigningKey(const QString &storeFile, const QString &storePassword, const QString &alias,
                     const QString &keyPassword);
