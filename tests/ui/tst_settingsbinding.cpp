// The rules that turn what a settings control shows into its settings field.
#include "persist/user.h"
#include "ui/settingsbinding.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const TSettingBinding &Binding(const QString &control)
{
    for (const TSettingBinding &binding : SettingBindings())
        if (control == QLatin1String(binding.control))
            return binding;
    qFatal("no binding for %s", qPrintable(control));
}

} // namespace

class TestSettingsBinding : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir fDir;

private slots:
    // Each binding's field must name a Qt property of TUser, because property() returns an invalid
    // QVariant for an unknown name; a misspelt field fails the check and is reported by that name.
    void everyBindingNamesAField()
    {
        TUser user;
        for (const TSettingBinding &binding : SettingBindings())
            QVERIFY2(user.property(binding.field).isValid(), binding.field);
    }

    // Each row gives a control, the value it shows, what its field must hold afterwards, and
    // whether StoreSetting must report a change; every row starts from a TUser whose coverPath is
    // "old.png".
    void store_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("shown");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("changed");

        QTest::newRow("author") << "edtAuthor" << QVariant("Ann Lee") << QVariant("Ann Lee")
                                << true;
        // The control characters \x01 and \x1f are removed, so "a\x01b\x1fc" is stored as "abc";
        // the next row shows that a tab survives the same filter.
        QTest::newRow("control codes dropped") << "edtWebsite"
                                               << QVariant(QString("a\x01"
                                                                   "b\x1f"
                                                                   "c"))
                                               << QVariant("abc") << true;
        QTest::newRow("tab kept") << "edtContactEmail" << QVariant("a\tb") << QVariant("a\tb")
                                  << true;
        // Each newline becomes <br>, so the empty line in "one\ntwo\n\nthree" gives two <br> in a
        // row.
        QTest::newRow("memo lines become markup")
            << "mmoDescription" << QVariant("one\ntwo\n\nthree")
            << QVariant("one<br>two<br><br>three") << true;
        // A CR LF pair counts as a single line break and yields one <br>, not two.
        QTest::newRow("memo CR LF once")
            << "mmoDescription" << QVariant("one\r\ntwo") << QVariant("one<br>two") << true;
        QTest::newRow("memo entity removed")
            << "mmoDescription" << QVariant("a&#xA;b") << QVariant("ab") << true;
        // A path that names no existing file leaves "old.png" in place and reports no change,
        // while an empty path clears the field and counts as a change.
        QTest::newRow("cover path missing file kept out")
            << "edtCoverImage" << QVariant("/no/such/cover.png") << QVariant("old.png") << false;
        QTest::newRow("cover path emptied")
            << "edtCoverImage" << QVariant("") << QVariant("") << true;
        QTest::newRow("cover path of a folder kept out")
            << "edtCoverImage" << QVariant("/") << QVariant("old.png") << false;
        QTest::newRow("tick") << "chkShowBlog" << QVariant(true) << QVariant(true) << true;
        // A fresh TUser already holds true for this tick, so storing true again must report no
        // change.
        QTest::newRow("same tick") << "chkShowAuthor" << QVariant(true) << QVariant(true) << false;
        // A checked choice button stores its choice number, so rbRightToLeft stores 1. An
        // unchecked button stores nothing, which leaves the field at 0 and reports no change.
        QTest::newRow("right to left") << "rbRightToLeft" << QVariant(true) << QVariant(1) << true;
        QTest::newRow("unchecked choice ignored")
            << "rbLeftToRight" << QVariant(false) << QVariant(0) << false;
        QTest::newRow("horizontal") << "rbKeepHorizontal" << QVariant(true) << QVariant(1) << true;
    }

    // coverPath is set to "old.png" first, so the cover rows can prove that a refused path keeps
    // the earlier value.
    void store()
    {
        QFETCH(QString, control);
        QFETCH(QVariant, shown);
        QFETCH(QVariant, stored);
        QFETCH(bool, changed);
        TUser user;
        user.coverPath = "old.png";
        const TSettingBinding &binding = Binding(control);
        QCOMPARE(StoreSetting(user, binding, shown), changed);
        QCOMPARE(user.property(binding.field), stored);
    }

    // A real 4x4 image is written into the temporary folder so the cover path passes the
    // existing-file check.
    void coverPathOfAnExistingFileStored()
    {
        const QString path = fDir.filePath("cover.png");
        QImage(4, 4, QImage::Format_RGB32).save(path);
        TUser user;
        QVERIFY(StoreSetting(user, Binding("edtCoverImage"), path));
        QCOMPARE(user.coverPath, path);
    }

    void shownIsTheReverseOfStored_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("shown");
        QTest::newRow("memo") << "mmoDescription" << QVariant("one\ntwo\n\nthree");
        QTest::newRow("text") << "edtBlogUrl" << QVariant("https://blog.example/");
        QTest::newRow("tick") << "chkNeedFlipAudio" << QVariant(true);
        QTest::newRow("choice") << "rbRightToLeft" << QVariant(true);
    }

    // ShownSetting must undo StoreSetting for each kind of binding, for example turning
    // "one<br>two<br><br>three" back into the typed lines.
    void shownIsTheReverseOfStored()
    {
        QFETCH(QString, control);
        QFETCH(QVariant, shown);
        TUser user;
        StoreSetting(user, Binding(control), shown);
        QCOMPARE(ShownSetting(user, Binding(control)), shown);
    }

    // A textDirection of 7 matches neither choice, so both radio buttons show as unchecked.
    void choiceOutsideTheButtonsChecksNone()
    {
        TUser user;
        user.textDirection = 7;
        QCOMPARE(ShownSetting(user, Binding("rbLeftToRight")), QVariant(false));
        QCOMPARE(ShownSetting(user, Binding("rbRightToLeft")), QVariant(false));
    }

    // A reader's own wording is shown unless it is empty or only blanks, in which case the English
    // wording is shown instead; an element the code does not know gives an empty string.
    void readerText_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("shown");
        QTest::newRow("own wording") << "start"
                                     << "Inizio"
                                     << "Inizio";
        QTest::newRow("empty falls back") << "start"
                                          << ""
                                          << "Start";
        QTest::newRow("blanks fall back") << "cover"
                                          << "   "
                                          << "Home";
        QTest::newRow("contact falls back too") << "contact"
                                                << ""
                                                << "Contact";
        QTest::newRow("right to left wording") << "author"
                                               << "מחבר"
                                               << "מחבר";
        QTest::newRow("unknown element") << "nothing"
                                         << "x"
                                         << "";
    }

    void readerText()
    {
        QFETCH(QString, element);
        QFETCH(QString, own);
        QFETCH(QString, shown);
        TUser user;
        // The same wording goes into all four fields, so each row needs only to name the element.
        user.in_Start = user.in_Cover = user.in_Contact = user.in_Author = own;
        QCOMPARE(ReaderText(user, element), shown);
    }

    // Only http and https count, in any letter case, with surrounding blanks ignored and a host
    // required; a bare name, other schemes and an empty string are all refused.
    void webAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("web");
        QTest::newRow("https") << "https://example.org/blog" << true;
        QTest::newRow("http upper case") << "HTTP://example.org" << true;
        QTest::newRow("surrounding blanks") << "  https://example.org  " << true;
        QTest::newRow("no scheme") << "example.org" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("program") << "/usr/bin/xterm" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("mail") << "mailto:a@example.org" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("empty") << "" << false;
    }

    void webAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, web);
        QCOMPARE(IsWebAddress(text), web);
    }
};

// QTEST_GUILESS_MAIN runs these cases without creating widgets, because none are built here.
QTEST_GUILESS_MAIN(TestSettingsBinding)
#include "tst_settingsbinding.moc"
