#pragma once

#include "model/imageinfo.h"

#include <QList>

using TImageInfoList = QList<TImageInfo *>;

// An ordered list of page records. The process-wide pool owns every record
// the program creates; a build snapshot lists the same records in page order
// and owns none of them, so releasing it never touches a record.
class TImageInfoPool
{
public:
    enum TOwnership
    {
        po_OwnsRecords,
        po_RefersOnly
    };

    explicit TImageInfoPool(TOwnership ownership = po_OwnsRecords);
    // Clear, which frees the records only when the pool owns them.
    ~TImageInfoPool();
    TImageInfoPool(const TImageInfoPool &) = delete;
    TImageInfoPool &operator=(const TImageInfoPool &) = delete;

    // Appends the record; an owning pool becomes its owner and ignores a
    // record it already holds.
    void put(TImageInfo *imageInfo);
    // The records in order, without copying them.
    const TImageInfoList &list() const { return fImageInfos; }
    // Empties the pool, freeing the records when it owns them.
    void Clear();
    // Empties the pool without freeing anything: the caller takes the records.
    TImageInfoList Release();
    bool ownsRecords() const { return fOwnership == po_OwnsRecords; }

private:
    TImageInfoList fImageInfos;
    TOwnership fOwnership;
};

// The process-wide pool, created empty on first use.
TImageInfoPool *GetImageInfoPool();
// Frees the process-wide pool with every record; the next GetImageInfoPool
// starts a new one.
void FreeImageInfoPool();
