/*
 * Configures the two app templates for TAppResource. Both name the same code file with the same
 * digest and share the package and version-name indexes; they differ in fAppIndex, fShowIndex and
 * fVersionCodePosition.
 */
#include "publish/tessaroresource.h"

namespace {

// Both templates run the same code.
const char ReaderCodeFile[] = "reader.bin";
const char ReaderCodeDigest[] = "cecf8d0163d44876029cd2ef0e42e752";

} // namespace

TTessaroResource::TTessaroResource() : TAppResource(QStringLiteral("Tessaro"))
{
    fClasses.append({1, QLatin1String(ReaderCodeDigest), QLatin1String(ReaderCodeFile)});
    fPackageIndex = 25;
    fVersionNameIndex = 26;
    fAppIndex = 43;
    fShowIndex = 46;
    fVersionCodePosition = 2060;
}

TTessaroAdMobResource::TTessaroAdMobResource() : TAppResource(QStringLiteral("TessaroAdMob"))
{
    fClasses.append({1, QLatin1String(ReaderCodeDigest), QLatin1String(ReaderCodeFile)});
    fPackageIndex = 25;
    fVersionNameIndex = 26;
    fAppIndex = 44;
    fShowIndex = 47;
    fVersionCodePosition = 2140;
}
