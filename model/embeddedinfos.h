#pragma once

#include "model/embeddedinfo.h"

#include <QList>
#include <memory>

// The kind code stored beside one object of a list.
struct TEmbeddedTypeContent
{
    TEmbeddedType embeddedType = et_Link;
};

// The objects of one page, each with its kind code. While the page is shown,
// an object's index equals the handle of its drawing in the preview, so
// deleting an object other than the last only flags it (see Delete); flagged
// objects are left out of every file and of the preview.
class TEmbeddedInfos
{
public:
    TEmbeddedInfos() = default;
    // Stops the GIF animations, then frees every object.
    ~TEmbeddedInfos();
    TEmbeddedInfos(const TEmbeddedInfos &) = delete;
    TEmbeddedInfos &operator=(const TEmbeddedInfos &) = delete;

    // Appends the object with its kind code; the list owns it from now on.
    // An object whose class the code does not name is refused (freed, result
    // false): every reader of the list casts by the code.
    bool Add(std::unique_ptr<TEmbeddedInfo> info, TEmbeddedType embeddedType);
    // Number of entries, flagged ones included.
    int Count() const { return int(fInfos.size()); }
    // The object at hobj; none outside 0..Count-1.
    TEmbeddedInfo *getEmbeddedInfo(int hobj) const;
    // The kind code at index; -1 outside 0..Count-1.
    int getEmbeddedType(int index) const;
    // The last entry is freed and removed; any other is only flagged
    // deleted, keeping the indexes of the entries after it. An index outside
    // the list is ignored.
    void Delete(int index);
    // True when the entry exists and is not flagged deleted.
    bool Exists(int index) const;
    // Frees the object at index and puts info in its place, keeping the kind
    // code. An index outside the list, or an object of another class than
    // the code names, leaves the list as it was and returns false.
    bool Replace(int index, std::unique_ptr<TEmbeddedInfo> info);
    // Frees every object and empties the list.
    void Clear();
    // Appends a deep copy of every entry of infoList, flagged ones with their
    // flag; entries whose code does not name their class are skipped.
    void Copy(const TEmbeddedInfos &infoList);

    void startGifs();
    void stopGifs();

    // The objects and their codes, index for index.
    const QList<TEmbeddedInfo *> &infos() const { return fInfos; }
    const QList<TEmbeddedTypeContent> &types() const { return fTypes; }

private:
    QList<TEmbeddedInfo *> fInfos;
    QList<TEmbeddedTypeContent> fTypes;
};

// A free copy of an object of the class the kind code names (a GIF without
// its timer); none for another code.
std::unique_ptr<TEmbeddedInfo> DeepCopy(const TEmbeddedInfo *source, int embeddedType);
