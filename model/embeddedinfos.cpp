/*
 * Keeps a page's objects in two parallel lists, one of object pointers and one of kind codes, kept
 * the same length because every insertion and removal touches both. Add and Replace check with
 * MatchesType that an object's class fits its code, which lets DeepCopy, startGifs and stopGifs
 * cast by the code alone. The destructor stops GIF timers before Clear frees the objects.
 */
#include "model/embeddedinfos.h"

#include "model/gifembeddedinfo.h"

namespace {

// True when the object is of the class the kind code names; only then may
// code-dispatched operations cast it.
bool MatchesType(const TEmbeddedInfo *info, int embeddedType)
{
    switch (embeddedType) {
    case et_Link:
        return dynamic_cast<const TLinkEmbeddedInfo *>(info) != nullptr;
    case et_Text:
        return dynamic_cast<const TTextEmbeddedInfo *>(info) != nullptr;
    case et_Image:
        return dynamic_cast<const TImageEmbeddedInfo *>(info) != nullptr;
    case et_Audio:
        return dynamic_cast<const TAudioEmbeddedInfo *>(info) != nullptr;
    case et_Video:
        return dynamic_cast<const TVideoEmbeddedInfo *>(info) != nullptr;
    case et_Gif:
        return dynamic_cast<const TGifEmbeddedInfo *>(info) != nullptr;
    default:
        return false;
    }
}

// Precondition: source must really be a T. TEmbeddedInfos::Copy confirms this with MatchesType
// before it calls DeepCopy.
template <class T> std::unique_ptr<TEmbeddedInfo> CopyOf(const TEmbeddedInfo *source)
{
    auto copy = std::make_unique<T>();
    copy->Copy(*static_cast<const T *>(source));
    return copy;
}

} // namespace

std::unique_ptr<TEmbeddedInfo> DeepCopy(const TEmbeddedInfo *source, int embeddedType)
{
    switch (embeddedType) {
    case et_Link:
        return CopyOf<TLinkEmbeddedInfo>(source);
    case et_Text:
        return CopyOf<TTextEmbeddedInfo>(source);
    case et_Image:
        return CopyOf<TImageEmbeddedInfo>(source);
    case et_Audio:
        return CopyOf<TAudioEmbeddedInfo>(source);
    case et_Video:
        return CopyOf<TVideoEmbeddedInfo>(source);
    case et_Gif:
        return CopyOf<TGifEmbeddedInfo>(source);
    default:
        return nullptr;
    }
}

TEmbeddedInfos::~TEmbeddedInfos()
{
    stopGifs();
    Clear();
}

// A null info also returns false; a refused object is freed when the unique_ptr goes out of scope
// on return.
bool TEmbeddedInfos::Add(std::unique_ptr<TEmbeddedInfo> info, TEmbeddedType embeddedType)
{
    if (!info || !MatchesType(info.get(), embeddedType))
        return false;
    fInfos.append(info.release());
    fTypes.append(TEmbeddedTypeContent{embeddedType});
    return true;
}

TEmbeddedInfo *TEmbeddedInfos::getEmbeddedInfo(int hobj) const
{
    if (hobj < 0 || hobj >= Count())
        return nullptr;
    return fInfos.at(hobj);
}

int TEmbeddedInfos::getEmbeddedType(int index) const
{
    if (index < 0 || index >= Count())
        return -1;
    return fTypes.at(index).embeddedType;
}

void TEmbeddedInfos::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Only the tail is really removed, because that shifts no other index. With three entries,
    // Delete(2) leaves Count 2, while Delete(0) leaves Count 3 and Exists(0) false.
    if (index == Count() - 1) {
        TEmbeddedInfo *info = fInfos.takeLast();
        fTypes.removeLast();
        delete info;
        return;
    }
    fInfos.at(index)->setIsDelete(true);
}

bool TEmbeddedInfos::Exists(int index) const
{
    const TEmbeddedInfo *info = getEmbeddedInfo(index);
    return info && !info->isDelete();
}

bool TEmbeddedInfos::Replace(int index, std::unique_ptr<TEmbeddedInfo> info)
{
    if (!info || index < 0 || index >= Count())
        return false;
    // Passing the object already stored must not free it; releasing the pointer keeps the list its
    // single owner.
    if (info.get() == fInfos.at(index)) {
        info.release(); // already ours
        return true;
    }
    if (!MatchesType(info.get(), fTypes.at(index).embeddedType))
        return false;
    delete fInfos.at(index);
    fInfos[index] = info.release();
    return true;
}

void TEmbeddedInfos::Clear()
{
    // The members are emptied before any object is destroyed, so the list is already empty while
    // the destructors run.
    const QList<TEmbeddedInfo *> infos = fInfos;
    fInfos.clear();
    fTypes.clear();
    qDeleteAll(infos);
}

void TEmbeddedInfos::Copy(const TEmbeddedInfos &infoList)
{
    // Fixed up front so that copying a list onto itself doubles it once.
    const int count = infoList.Count();
    for (int i = 0; i < count; ++i) {
        const TEmbeddedInfo *source = infoList.fInfos.at(i);
        const int embeddedType = infoList.fTypes.at(i).embeddedType;
        if (!MatchesType(source, embeddedType))
            continue;
        // The code was checked just above, so DeepCopy casts a matching object and Add accepts the
        // copy.
        Add(DeepCopy(source, embeddedType), TEmbeddedType(embeddedType));
    }
}

void TEmbeddedInfos::startGifs()
{
    for (int i = 0; i < Count(); ++i) {
        // The cast relies on Add and Replace accepting only TGifEmbeddedInfo objects under et_Gif;
        // flagged GIFs are started too.
        if (fTypes.at(i).embeddedType == et_Gif)
            static_cast<TGifEmbeddedInfo *>(fInfos.at(i))->startTimer();
    }
}

void TEmbeddedInfos::stopGifs()
{
    for (int i = 0; i < Count(); ++i) {
        if (fTypes.at(i).embeddedType == et_Gif)
            static_cast<TGifEmbeddedInfo *>(fInfos.at(i))->stopTimer();
    }
}
