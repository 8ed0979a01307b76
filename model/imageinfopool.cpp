/*
 * Holds page-record pointers, which an owning pool frees on Clear or destruction and a non-owning
 * pool only lists. Release hands the records out unfreed. GetImageInfoPool creates one owning pool
 * lazily, and after FreeImageInfoPool the next call builds a fresh one.
 */
#include "model/imageinfopool.h"

TImageInfoPool::TImageInfoPool(TOwnership ownership) : fOwnership(ownership) {}

TImageInfoPool::~TImageInfoPool()
{
    Clear();
}

void TImageInfoPool::put(TImageInfo *imageInfo)
{
    if (!imageInfo)
        return;
    // An owner listing a record twice would free it twice.
    if (ownsRecords() && fImageInfos.contains(imageInfo))
        return;
    fImageInfos.append(imageInfo);
}

void TImageInfoPool::Clear()
{
    const TImageInfoList records = fImageInfos;
    fImageInfos.clear();
    if (ownsRecords())
        qDeleteAll(records);
}

// The swap leaves the pool empty, so the caller now owns the records and a later Clear frees none
// of them.
TImageInfoList TImageInfoPool::Release()
{
    TImageInfoList records;
    records.swap(fImageInfos);
    return records;
}

namespace {
TImageInfoPool *gImageInfoPool = nullptr;
}

TImageInfoPool *GetImageInfoPool()
{
    if (!gImageInfoPool)
        gImageInfoPool = new TImageInfoPool(TImageInfoPool::po_OwnsRecords);
    return gImageInfoPool;
}

void FreeImageInfoPool()
{
    TImageInfoPool *pool = gImageInfoPool;
    gImageInfoPool = nullptr;
    delete pool;
}
