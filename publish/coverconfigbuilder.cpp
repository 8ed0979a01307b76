/*
 * Copies the settings object's cover flags, texts and reader strings field by field into a
 * TCoverConfig, together with the custom properties. The result is a snapshot that later edits of
 * the settings do not change.
 */
#include "publish/coverconfigbuilder.h"

#include "persist/user.h"
#include "toolchain/folders.h"

TCoverConfig MakeCoverConfig(const TUser &user, const TCustomContent &custom)
{
    TCoverConfig cover;
    cover.addCover = user.addCover;
    cover.showAuthor = user.showAuthor;
    cover.showBlog = user.showBlog;
    cover.showContact = user.showContact;
    cover.coverPath = user.coverPath;
    // An empty cover path is replaced by default_cover.png in the program folder, so the writer
    // has a picture to convert.
    if (cover.coverPath.isEmpty())
        cover.coverPath = GetProgramFolder() + QStringLiteral("default_cover.png");
    cover.lockOrientation = user.lockOrientation;
    cover.orientationType = user.orientationType;
    cover.needAudio = user.needAudio;
    cover.in_Start = user.in_Start;
    cover.in_Ok = user.in_Ok;
    cover.in_Cancel = user.in_Cancel;
    cover.in_Return = user.in_Return;
    cover.in_Cover = user.in_Cover;
    cover.in_Author = user.in_Author;
    cover.in_Blog = user.in_Blog;
    cover.in_Contact = user.in_Contact;
    cover.in_Website = user.in_Website;
    cover.in_Description = user.in_Description;
    cover.in_Bookmark = user.in_Bookmark;
    // Source and target names differ in case here and at in_Delbookmark, so each field is assigned
    // by hand rather than matched by name.
    cover.in_Addbookmark = user.in_AddBookmark;
    cover.in_FirstPage = user.in_FirstPage;
    cover.in_LastPage = user.in_LastPage;
    cover.in_BitmapOOM = user.in_BitmapOOM;
    cover.in_NextNotReady = user.in_NextNotReady;
    cover.in_Error = user.in_Error;
    cover.in_InputNumber = user.in_InputNumber;
    cover.in_NoSDCard = user.in_NoSDCard;
    cover.in_NoNumber = user.in_NoNumber;
    cover.in_Delbookmark = user.in_DelBookMark;
    cover.in_NeedTitle = user.in_NeedTitle;
    cover.author = user.author;
    cover.website = user.website;
    cover.description = user.description;
    cover.blog_url = user.blog_url;
    cover.contact_email = user.contact_email;
    // Taken by value into the config, so the build sees the properties as they were at this call.
    cover.customConfig = custom;
    return cover;
}
