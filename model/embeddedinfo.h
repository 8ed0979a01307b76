#pragma once

#include "model/embeddedtype.h"

#include <QString>
#include <memory>

// A page object: its place on the page picture, its opacity and the size of
// the page picture it was placed on, so the app can scale it to any screen.
// Objects are not copyable; Copy() takes over the values of another object
// of the same class.
class TEmbeddedInfo
{
public:
    TEmbeddedInfo() = default;
    virtual ~TEmbeddedInfo() = default;
    TEmbeddedInfo(const TEmbeddedInfo &) = delete;
    TEmbeddedInfo &operator=(const TEmbeddedInfo &) = delete;

    // Position, size, parent size, opacity and the deleted flag; the preview
    // handle belongs to the drawing and is not copied.
    void Copy(const TEmbeddedInfo &info);

    double left() const { return fLeft; }
    void setLeft(double value) { fLeft = value; }
    double top() const { return fTop; }
    void setTop(double value) { fTop = value; }
    double width() const { return fWidth; }
    void setWidth(double value) { fWidth = value; }
    double height() const { return fHeight; }
    void setHeight(double value) { fHeight = value; }
    double parent_width() const { return fParentWidth; }
    void setParent_width(double value) { fParentWidth = value; }
    double parent_height() const { return fParentHeight; }
    void setParent_height(double value) { fParentHeight = value; }
    bool isDelete() const { return fIsDelete; }
    void setIsDelete(bool value) { fIsDelete = value; }
    // Opacity in percent, 0 invisible to 100 opaque.
    int transparency() const { return fTransparency; }
    void setTransparency(int value) { fTransparency = value; }
    // Handle of the object's drawing while its page is shown; never stored.
    int objectId() const { return fObjectId; }
    void setObjectId(int value) { fObjectId = value; }

private:
    double fLeft = 0;
    double fTop = 0;
    double fWidth = 0;
    double fHeight = 0;
    double fParentWidth = 0;
    double fParentHeight = 0;
    bool fIsDelete = false;
    int fTransparency = 100;
    int fObjectId = 0;
};

// A tap area that goes to a page (linkDest: 0-based page position as decimal
// text) or opens a web address (linkDest: the address).
class TLinkEmbeddedInfo : public TEmbeddedInfo
{
public:
    void Copy(const TLinkEmbeddedInfo &info);

    TEmbeddedLinkType linkType() const { return fLinkType; }
    void setLinkType(TEmbeddedLinkType value) { fLinkType = value; }
    const QString &linkDest() const { return fLinkDest; }
    void setLinkDest(const QString &value) { fLinkDest = value; }

private:
    TEmbeddedLinkType fLinkType = elk_web;
    QString fLinkDest;
};

// A text box. Colours are 0x00BBGGRR values.
class TTextEmbeddedInfo : public TEmbeddedInfo
{
public:
    // Starts with the localised sample text of the message table.
    TTextEmbeddedInfo();

    void Copy(const TTextEmbeddedInfo &info);

    const QString &text() const { return fText; }
    void setText(const QString &value) { fText = value; }
    // 0 "SERIF", 1 "SANS_SERIF", 2 "MONOSPACE".
    int fontType() const { return fFontType; }
    void setFontType(int value) { fFontType = value; }
    // Kept and copied, but no editor sets it and no file holds it.
    const QString &fontFile() const { return fFontFile; }
    void setFontFile(const QString &value) { fFontFile = value; }
    bool fillBackground() const { return fFillBackground; }
    void setFillBackground(bool value) { fFillBackground = value; }
    double fontSize() const { return fFontSize; }
    void setFontSize(double value) { fFontSize = value; }
    bool Italic() const { return fItalic; }
    void setItalic(bool value) { fItalic = value; }
    quint32 backgroundColor() const { return fBackgroundColor; }
    void setBackgroundColor(quint32 value) { fBackgroundColor = value; }
    quint32 fontColor() const { return fFontColor; }
    void setFontColor(quint32 value) { fFontColor = value; }
    bool Bold() const { return fBold; }
    void setBold(bool value) { fBold = value; }
    bool Underline() const { return fUnderline; }
    void setUnderline(bool value) { fUnderline = value; }

private:
    QString fText;
    int fFontType = 0;
    QString fFontFile;
    bool fFillBackground = false;
    double fFontSize = 12.0;
    bool fItalic = false;
    quint32 fBackgroundColor = 0x00FFFFFF;
    quint32 fFontColor = 0;
    bool fBold = false;
    bool fUnderline = false;
};

// A picture that may react to a tap: clickType 0 goes to the page whose
// 0-based position clickDesc holds, 1 opens the address in clickDesc, -1 does
// nothing.
class TImageEmbeddedInfo : public TEmbeddedInfo
{
public:
    void Copy(const TImageEmbeddedInfo &info);

    TEmbeddedResourceType resourceType() const { return fResourceType; }
    void setResourceType(TEmbeddedResourceType value) { fResourceType = value; }
    const QString &resourceFile() const { return fResourceFile; }
    void setResourceFile(const QString &value) { fResourceFile = value; }
    qint8 clickType() const { return FclickType; }
    void setClickType(qint8 value) { FclickType = value; }
    const QString &clickDesc() const { return fClickDesc; }
    void setClickDesc(const QString &value) { fClickDesc = value; }

private:
    TEmbeddedResourceType fResourceType = ert_FromFile;
    QString fResourceFile;
    qint8 FclickType = -1;
    QString fClickDesc;
};

// A media player: resourceFile is a local file (copied into the app) or,
// for ert_FromWeb, an address the app opens directly.
class TMediaEmbeddedInfo : public TEmbeddedInfo
{
public:
    void Copy(const TMediaEmbeddedInfo &info);

    TEmbeddedResourceType resourceType() const { return fResourceType; }
    void setResourceType(TEmbeddedResourceType value) { fResourceType = value; }
    const QString &resourceFile() const { return fResourceFile; }
    void setResourceFile(const QString &value) { fResourceFile = value; }

private:
    TEmbeddedResourceType fResourceType = ert_FromFile;
    QString fResourceFile;
};

class TAudioEmbeddedInfo : public TMediaEmbeddedInfo
{
public:
    void Copy(const TAudioEmbeddedInfo &info) { TMediaEmbeddedInfo::Copy(info); }
};

class TVideoEmbeddedInfo : public TMediaEmbeddedInfo
{
public:
    void Copy(const TVideoEmbeddedInfo &info) { TMediaEmbeddedInfo::Copy(info); }
};

// A new object of the class the kind code names, with its defaults; none for
// a code outside 0 to 5.
std::unique_ptr<TEmbeddedInfo> CreateEmbeddedInfo(int embeddedType);
