#include "publish/tessaroresource.h"

namespace {

// Both templates run the same code.
const char ReaderCodeFile[] = "reader.bin";
const char ReaderCodeDigest[] = "550c140056a8e1e59095dc7167b9106e";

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
