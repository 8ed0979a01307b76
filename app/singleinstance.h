#pragma once

#include <QLockFile>
#include <memory>

// Keeps a second copy of the program from running for the same user. The
// lock is held until the object is destroyed; a lock left behind by a copy
// that crashed is taken over.
class TSingleInstance
{
public:
    TSingleInstance();
    // False when another copy holds the lock.
    bool Acquire();

private:
    std::unique_ptr<QLockFile> fLock;
};
