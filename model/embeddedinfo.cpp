/*
 * Copies page-object values class by class and builds a fresh object for a kind code. Each derived
 * Copy first calls TEmbeddedInfo::Copy for the shared geometry, opacity and deleted flag, then
 * takes over its own fields, so a copy never carries the preview handle of its source.
 */
#include "model/embeddedinfo.h"

#include "model/gifembeddedinfo.h"
#include "persist/messagetable.h"

namespace {
// The sample text of a new text box, in the user's language.
const int kNewTextEntry = 134;
} // namespace

void TEmbeddedInfo::Copy(const TEmbeddedInfo &info)
{
    fLeft = info.fLeft;
    fTop = info.fTop;
    fWidth = info.fWidth;
    fHeight = info.fHeight;
    fParentWidth = info.fParentWidth;
    fParentHeight = info.fParentHeight;
    fTransparency = info.fTransparency;
    fIsDelete = info.fIsDelete;
}

void TLinkEmbeddedInfo::Copy(const TLinkEmbeddedInfo &info)
{
    TEmbeddedInfo::Copy(info);
    fLinkType = info.fLinkType;
    fLinkDest = info.fLinkDest;
}

// The message table is read for each new text box, so the sample text is in the user's language at
// the moment the box is created.
TTextEmbeddedInfo::TTextEmbeddedInfo() : fText(MessageTableEntry(kNewTextEntry)) {}

void TTextEmbeddedInfo::Copy(const TTextEmbeddedInfo &info)
{
    TEmbeddedInfo::Copy(info);
    fText = info.fText;
    fFontType = info.fFontType;
    fFontFile = info.fFontFile;
    fFillBackground = info.fFillBackground;
    fFontSize = info.fFontSize;
    fItalic = info.fItalic;
    fBackgroundColor = info.fBackgroundColor;
    fFontColor = info.fFontColor;
    fBold = info.fBold;
    fUnderline = info.fUnderline;
}

void TImageEmbeddedInfo::Copy(const TImageEmbeddedInfo &info)
{
    TEmbeddedInfo::Copy(info);
    fResourceType = info.fResourceType;
    fResourceFile = info.fResourceFile;
    FclickType = info.FclickType;
    fClickDesc = info.fClickDesc;
}

void TMediaEmbeddedInfo::Copy(const TMediaEmbeddedInfo &info)
{
    TEmbeddedInfo::Copy(info);
    fResourceType = info.fResourceType;
    fResourceFile = info.fResourceFile;
}

// Code 5 gives a GIF with no file, hence no frames and no timer yet; a code such as 6 or -1 gives
// nullptr, so callers must check the result before use.
std::unique_ptr<TEmbeddedInfo> CreateEmbeddedInfo(int embeddedType)
{
    switch (embeddedType) {
    case et_Link:
        return std::make_unique<TLinkEmbeddedInfo>();
    case et_Text:
        return std::make_unique<TTextEmbeddedInfo>();
    case et_Image:
        return std::make_unique<TImageEmbeddedInfo>();
    case et_Audio:
        return std::make_unique<TAudioEmbeddedInfo>();
    case et_Video:
        return std::make_unique<TVideoEmbeddedInfo>();
    case et_Gif:
        return std::make_unique<TGifEmbeddedInfo>();
    default:
        return nullptr;
    }
}
