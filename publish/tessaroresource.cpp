#include "publish/tessaroresource.h"

namespace {

// Both templates run the same code.
const char ReaderCodeFile[] = "reader.bin";
const char ReaderCodeDigest[] = "e402676cb3de2d0e5920cea728b6b89d";

} // namespace

TTessaroResource::TTessaroResource() : TAppResource(QStringLiteral("Tessaro"))
{
    fClasses.append({1, QLatin1String(ReaderCodeDigest), QLatin1String(ReaderCodeFile)});
    fPackageIndex = 22;
    fVersionNameIndex = 23;
    fAppIndex = 30;
    fShowIndex = 33;
    fVersionCodePosition = 1708;
}

TTessaroAdMobResource::TTessaroAdMobResource() : TAppResource(QStringLiteral("TessaroAdMob"))
{
    fClasses.append({1, QLatin1String(ReaderCodeDigest), QLatin1String(ReaderCodeFile)});
    fPackageIndex = 22;
    fVersionNameIndex = 23;
    fAppIndex = 31;
    fShowIndex = 34;
    fVersionCodePosition = 1792;
}
