#pragma once

#include "model/coverconfig.h"

class TUser;

// The reader configuration a build receives: the cover values and reader
// strings of the settings object and a copy of the custom properties. An
// empty cover picture stands for the program's default cover. The window's
// build command and the headless build both take their snapshot here.
TCoverConfig MakeCoverConfig(const TUser &user, const TCustomContent &custom);
