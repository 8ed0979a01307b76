#pragma once

#include <QString>
#include <QStringList>

// The oldest API level an app may target and still be taken by every store
// the build writes for.
constexpr int kStoreTargetSdk = 36;

// What the app stores and newer Android systems refuse in a package although
// zipalign and apksigner accept it: a compressed or misaligned resource
// table, anything in "lib/" that is not "lib/<abi>/<name>.so" (stores count
// every folder there as a processor type), an entry name that starts with
// "/" or holds a ".." element, and a manifest that targets an API level below
// kStoreTargetSdk. Reads APKs; an App Bundle (".aab") is read through its
// base module. Returns one plain sentence per problem, none for a package
// the stores take; a file that is no readable package is one problem too.
QStringList StoreCheckProblems(const QString &packageFile);

// True for a package entry name a system from API 34 on opens.
bool IsSafeEntryName(const QString &name);

// The targetSdkVersion of a compiled (binary XML) Android manifest, or -1
// when the manifest names none or cannot be read.
int BinaryManifestTargetSdk(const QByteArray &manifest);
