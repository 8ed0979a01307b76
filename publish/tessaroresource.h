#pragma once

#include "publish/appresource.h"

// The two templates the program ships: the plain magazine reader and the
// reader with a banner strip. Their manifest positions and code-file digest
// belong to the files below Resources/ and change whenever those are rebuilt.
class TTessaroResource : public TAppResource
{
public:
    TTessaroResource();
};

class TTessaroAdMobResource : public TAppResource
{
public:
    TTessaroAdMobResource();
};
