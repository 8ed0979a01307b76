#pragma once

#include <QtGlobal>

// Kind code of a page object. Lists and files carry the code beside the
// object, and copying or writing an object is decided by the code.
enum TEmbeddedType : quint8
{
    et_Link = 0,
    et_Text = 1,
    et_Image = 2,
    et_Audio = 3,
    et_Video = 4,
    et_Gif = 5
};

// A project file may hold any number here; the fixed type keeps every such
// value a valid one, which only the codes below are given a meaning.
enum TEmbeddedLinkType : int
{
    elk_page = 0,
    elk_web = 1
};

enum TEmbeddedResourceType : int
{
    ert_FromFile = 0,
    ert_FromWeb = 1
};

// True for the codes 0 to 5, the only kinds a list or a file may hold.
inline bool IsEmbeddedType(int code)
{
    return code >= et_Link && code <= et_Gif;
}
