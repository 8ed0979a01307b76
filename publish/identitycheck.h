#pragma once

class TUser;

// The highest version code the app stores accept.
const int kMaxVersionCode = 2100000000;

// Checks the app identity held in the settings object as the publish wizard
// does before a build: magazine name, package prefix and name, version code
// and name, and with ads the publisher id. Throws TError with the message
// of the first rule broken. The prefix is judged without its blanks, which
// the package name drops anyway.
void ValidateIdentity(const TUser &user, bool withAds);
