#pragma once

#include "model/customcontent.h"

#include <QString>

// The reader app's configuration as one build sees it: a snapshot of the
// settings and the custom properties taken when the build starts. Texts start
// empty, switches false, orientationType 0 (portrait), no custom pairs.
// The in_* texts are the reader-interface strings (see readerstrings.h).
struct TCoverConfig
{
    QString author;
    QString in_InputNumber;
    QString in_Cover;
    // Play a sound when a page is turned.
    bool needAudio = false;
    QString in_Cancel;
    QString blog_url;
    QString in_NextNotReady;
    QString in_Start;
    bool lockOrientation = false;
    QString coverPath;
    QString in_FirstPage;
    QString in_Error;
    // Orientation kept when lockOrientation is set: 0 portrait, 1 landscape.
    int orientationType = 0;
    // One line, "<br>" marking each line break.
    QString description;
    QString in_NoNumber;
    QString in_Return;
    QString contact_email;
    QString in_Contact;
    QString in_Blog;
    QString website;
    QString in_BitmapOOM;
    QString in_LastPage;
    QString in_Author;
    QString in_NoSDCard;
    QString in_Ok;
    TCustomContent customConfig;
    QString in_Description;
    QString in_Website;
    bool showContact = false;
    bool showBlog = false;
    bool showAuthor = false;
    bool addCover = false;
    QString in_Delbookmark;
    QString in_Bookmark;
    QString in_Addbookmark;
    QString in_NeedTitle;
};
