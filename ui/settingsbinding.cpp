/*
 * Converts between what a settings control shows and the TUser property it edits, driven by a
 * fixed table of bindings. StoreSetting turns the shown value into the stored form for the
 * binding's kind and sets the property through the Qt property system, reporting whether it
 * changed. ShownSetting maps the stored value back for display. ReaderText and IsWebAddress are
 * small helpers for reader-string wording and for links the preview may open.
 */
#include "ui/settingsbinding.h"

#include "model/readerstrings.h"
#include "persist/user.h"
#include "persist/xmltext.h"
#include "toolchain/textutils.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// The two radio buttons of a group share one field and differ only in their choice number. Callers
// keep references to these entries, so the table stays unchanged for the program's run.
const QList<TSettingBinding> kBindings = {
    {"chkAddCover", "addCover", bk_Check, 0},
    {"chkShowAuthor", "showAuthor", bk_Check, 0},
    {"chkShowBlog", "showBlog", bk_Check, 0},
    {"chkShowContact", "showContact", bk_Check, 0},
    {"edtCoverImage", "coverPath", bk_CoverPath, 0},
    {"rbLeftToRight", "textDirection", bk_Choice, 0},
    {"rbRightToLeft", "textDirection", bk_Choice, 1},
    {"chkLockOrientation", "lockOrientation", bk_Check, 0},
    {"rbKeepVertical", "orientationType", bk_Choice, 0},
    {"rbKeepHorizontal", "orientationType", bk_Choice, 1},
    {"chkNeedFlipAudio", "needAudio", bk_Check, 0},
    {"edtAuthor", "author", bk_Text, 0},
    {"edtWebsite", "website", bk_Text, 0},
    {"mmoDescription", "description", bk_Memo, 0},
    {"edtBlogUrl", "blog_url", bk_Text, 0},
    {"edtContactEmail", "contact_email", bk_Text, 0},
};

} // namespace

const QList<TSettingBinding> &SettingBindings()
{
    return kBindings;
}

bool StoreSetting(TUser &user, const TSettingBinding &binding, const QVariant &shown)
{
    QVariant value;
    switch (binding.kind) {
    case bk_Text:
        value = XmlSafeText(shown.toString());
        break;
    case bk_Memo: {
        // Text boxes break lines with a bare LF; the markup expects CR LF.
        QString text = XmlSafeText(shown.toString());
        // Line breaks are collapsed to LF first, so "a\r\nb\nc" becomes "a\r\nb\r\nc" and no CR is
        // doubled.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        value = MemoTextToMarkup(text);
        break;
    }
    case bk_CoverPath: {
        const QString path = XmlSafeText(shown.toString());
        // A half-typed path is not a cover: the last good one stays.
        if (!path.isEmpty() && !QFileInfo(path).isFile())
            return false;
        value = path;
        break;
    }
    case bk_Check:
        value = shown.toBool();
        break;
    case bk_Choice:
        // An unchecked button writes nothing. Switching from one radio button to the other turns
        // one off and the other on, and only the checked one sets the field.
        if (!shown.toBool())
            return false;
        value = binding.choice;
        break;
    }
    // Storing an equal value returns false, so callers can report edits only for real changes.
    if (user.property(binding.field) == value)
        return false;
    user.setProperty(binding.field, value);
    return true;
}

QVariant ShownSetting(const TUser &user, const TSettingBinding &binding)
{
    const QVariant value = user.property(binding.field);
    switch (binding.kind) {
    case bk_Memo:
        // The inverse of the memo branch above: CR LF goes back to the bare LF the text box uses.
        return MarkupToMemoText(value.toString())
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    case bk_Check:
        return value.toBool();
    case bk_Choice:
        // With textDirection 1, rbRightToLeft shows checked and rbLeftToRight unchecked. A value
        // like 5 leaves both unchecked.
        return value.toInt() == binding.choice;
    default:
        return value.toString();
    }
}

QString ReaderText(const TUser &user, const QString &element)
{
    // An element with no reader string gives an empty result.
    const TReaderString *string = FindReaderString(element);
    if (!string)
        return QString();
    const QString own = user.property(string->userField).toString();
    // The user's text is returned untrimmed; only the emptiness test ignores blanks.
    return own.trimmed().isEmpty() ? QString::fromLatin1(string->english) : own;
}

bool IsWebAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}
