/*
 * Holds the fixed table of the generated app's interface strings and answers lookups on it.
 * kReaderStrings is the single source: ReaderStrings returns it directly, ReaderStringsOf filters
 * it by list, and FindReaderString scans it by element name. ReaderStringsInFileOrder builds a
 * reordered copy once, following kFileOrder through FindReaderString, so each name in kFileOrder
 * has to match an element in the table.
 */
#include "model/readerstrings.h"

namespace {

// Each row pairs a list and a row within it with the caption, the settings field name, a pointer
// to the matching TCoverConfig member and the element name. Row numbers restart at 0 for each list
// and follow the table order.
const QList<TReaderString> kReaderStrings = {
    {rsl_Menus, 0, "Start", "in_Start", &TCoverConfig::in_Start, "start"},
    {rsl_Menus, 1, "Ok", "in_Ok", &TCoverConfig::in_Ok, "ok"},
    {rsl_Menus, 2, "Cancel", "in_Cancel", &TCoverConfig::in_Cancel, "cancel"},
    {rsl_Menus, 3, "Return", "in_Return", &TCoverConfig::in_Return, "return"},
    {rsl_Menus, 4, "Home", "in_Cover", &TCoverConfig::in_Cover, "cover"},
    {rsl_Menus, 5, "Author", "in_Author", &TCoverConfig::in_Author, "author"},
    {rsl_Menus, 6, "Blog", "in_Blog", &TCoverConfig::in_Blog, "blog"},
    {rsl_Menus, 7, "Contact", "in_Contact", &TCoverConfig::in_Contact, "contact"},
    {rsl_Menus, 8, "Website", "in_Website", &TCoverConfig::in_Website, "website"},
    {rsl_Menus, 9, "Description", "in_Description", &TCoverConfig::in_Description, "description"},
    {rsl_Menus, 10, "Bookmark", "in_Bookmark", &TCoverConfig::in_Bookmark, "bookmark"},
    {rsl_Menus, 11, "Add bookmark", "in_AddBookmark", &TCoverConfig::in_Addbookmark, "addbookmark"},
    {rsl_Messages, 0, "This is the first page.", "in_FirstPage", &TCoverConfig::in_FirstPage,
     "firstpage"},
    {rsl_Messages, 1, "This is the last page.", "in_LastPage", &TCoverConfig::in_LastPage,
     "lastpage"},
    {rsl_Messages, 2,
     "Bitmap size exceeds VM budget,you can close other application or reboot to free memory.",
     "in_BitmapOOM", &TCoverConfig::in_BitmapOOM, "bitmapoom"},
    {rsl_Messages, 3, "Next page is not ready, please wait, soon to complete!", "in_NextNotReady",
     &TCoverConfig::in_NextNotReady, "nextnotready"},
    {rsl_Messages, 4, "Input page number", "in_InputNumber", &TCoverConfig::in_InputNumber,
     "inputnumber"},
    {rsl_Messages, 5, "Error", "in_Error", &TCoverConfig::in_Error, "error"},
    {rsl_Messages, 6, "Your SD card is not exists or can not be writen.", "in_NoSDCard",
     &TCoverConfig::in_NoSDCard, "nosdcard"},
    {rsl_Messages, 7, "Page numbering does not exists.", "in_NoNumber", &TCoverConfig::in_NoNumber,
     "nonumber"},
    {rsl_Messages, 8, "Do you want to delete this bookmark?", "in_DelBookMark",
     &TCoverConfig::in_Delbookmark, "delbookmark"},
    {rsl_Messages, 9, "Input title", "in_NeedTitle", &TCoverConfig::in_NeedTitle, "needtitle"},
};

// Files list "error" before "inputnumber", unlike the message rows.
const char *const kFileOrder[] = {
    "start",     "ok",       "cancel",      "return",       "cover",    "author",
    "blog",      "contact",  "website",     "description",  "bookmark", "addbookmark",
    "firstpage", "lastpage", "bitmapoom",   "nextnotready", "error",    "inputnumber",
    "nosdcard",  "nonumber", "delbookmark", "needtitle"};

} // namespace

const QList<TReaderString> &ReaderStrings()
{
    return kReaderStrings;
}

const QList<TReaderString> &ReaderStringsInFileOrder()
{
    // The lambda runs on the first call only, and the list is kept for the rest of the process;
    // C++ runs this initialization once even when callers race. The list holds copies of the table
    // rows.
    static const QList<TReaderString> ordered = [] {
        QList<TReaderString> list;
        for (const char *element : kFileOrder)
            list.append(*FindReaderString(QLatin1String(element)));
        return list;
    }();
    return ordered;
}

QList<TReaderString> ReaderStringsOf(TReaderStringList list)
{
    QList<TReaderString> rows;
    // Copies come out in table order, so rsl_Messages gives the ten message rows with rows 0 to 9.
    for (const TReaderString &entry : kReaderStrings) {
        if (entry.list == list)
            rows.append(entry);
    }
    return rows;
}

const TReaderString *FindReaderString(const QString &element)
{
    for (const TReaderString &entry : kReaderStrings) {
        // The comparison is exact and case-sensitive. The pointer refers into the static table and
        // stays valid for the whole program.
        if (element == QLatin1String(entry.element))
            return &entry;
    }
    return nullptr;
}
