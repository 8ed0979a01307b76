/*
 * Builds the property column: four position boxes and a stack with one property page per object
 * kind, filled from the first selected object and written back to it. ShowObjectProperties copies
 * a record into the controls with fFilling set, so the change signals raised while filling make no
 * edits. User changes go through Edit, which hands a named change to the TPageEditor given by
 * setEditor; without an editor nothing is written. Typed numbers and page indexes are checked and
 * stored only when a box loses focus or gets Enter, through TEditEndFilter. Typed addresses and
 * paths are stored on every keystroke.
 */
#include "ui/propertypanel.h"

#include "model/gifembeddedinfo.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "toolchain/textutils.h"
#include "ui/keyfilters.h"
#include "ui/messages.h"
#include "ui/pageeditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Used as the hint in the address boxes and as the start of the video example.
const QString kExampleAddress = QStringLiteral("http://www.example.com");

// Runs a function when its box loses the focus or gets Enter, whatever a
// validator thinks of the text, so a refused text is reported, not ignored.
class TEditEndFilter : public QObject
{
public:
    // The filter is a child of its box, so it is deleted with the box.
    TEditEndFilter(QLineEdit *edit, std::function<void()> store)
        : QObject(edit), fStore(std::move(store))
    {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Losing focus runs the store unless a run is already under way. Enter always runs it and
        // is swallowed, so the box does nothing more with that key.
        if (event->type() == QEvent::FocusOut && !fRunning) {
            Run();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Run();
                return true;
            }
        }
        return false;
    }

private:
    void Run()
    {
        // A message box about the text takes the focus: that is no new end.
        fRunning = true;
        fStore();
        fRunning = false;
    }

    std::function<void()> fStore;
    bool fRunning = false;
};

// Section heading: bold, at least 35 pixels high.
QLabel *Title(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setMinimumHeight(35);
    return label;
}

QFormLayout *FormOf(QWidget *page)
{
    // Relies on every property page having the form layout that NewPage gives it.
    return static_cast<QFormLayout *>(page->layout());
}

// The 0-based page position stored as text, shown counted from 1.
QString ShownPageNumber(const QString &stored)
{
    // Stored "0" shows as "1"; text that is not a number, including empty text, shows as empty.
    bool ok = false;
    const int index = stored.toInt(&ok);
    return ok ? QString::number(index + 1) : QString();
}

} // namespace

template <class T> T *TPropertyPanel::Selected() const
{
    // Null when there is no editor, no selection, or a first selected object that is not a T;
    // callers treat that as nothing to do.
    return dynamic_cast<T *>(fEditor ? fEditor->FindPageObject(fEditor->firstSelected()) : nullptr);
}

QWidget *TPropertyPanel::NewPage(const QString &name)
{
    // Each page's index is the number of pages added before it, so the page constants used by
    // ShowObjectProperties must follow the order of the NewPage calls in the constructor.
    auto *page = new QWidget(fNotebook);
    page->setObjectName(name);
    new QFormLayout(page);
    fNotebook->addWidget(page);
    return page;
}

QLineEdit *TPropertyPanel::AddLineEdit(QWidget *page, const QString &name, const QString &caption)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    auto *label = new QLabel(caption, page);
    // The label's name swaps the three-letter prefix for lbl, so edtUrl gives lblUrl.
    label->setObjectName(QStringLiteral("lbl") + name.mid(3));
    label->setBuddy(edit);
    FormOf(page)->addRow(label, edit);
    return edit;
}

QSpinBox *TPropertyPanel::AddTransparency(QWidget *page, const QString &name)
{
    // Box and up-down in one: the box refuses what is not 0..100.
    auto *spin = new QSpinBox(page);
    spin->setObjectName(name);
    spin->setRange(0, 100);
    spin->setValue(100);
    auto *label = new QLabel(tr("&Transparency:"), page);
    label->setBuddy(spin);
    FormOf(page)->addRow(label, spin);
    // Also fires when ShowObjectProperties sets the value, but Edit does nothing while filling.
    connect(spin, &QSpinBox::valueChanged, this, [this](int value) {
        Edit(tr("Change transparency"),
             [value](TEmbeddedInfo &record) { record.setTransparency(value); });
    });
    return spin;
}

QToolButton *TPropertyPanel::AddBrowse(QWidget *page, const QString &name, const QString &caption)
{
    auto *button = new QToolButton(page);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setAccessibleName(caption);
    button->setToolTip(caption);
    // The empty label puts the button under the box it serves.
    FormOf(page)->addRow(QString(), button);
    return button;
}

void TPropertyPanel::OnEditEnd(QLineEdit *edit, const std::function<void()> &store)
{
    // The store is wrapped so it does nothing while the panel fills itself.
    new TEditEndFilter(edit, [this, store] {
        if (!fFilling)
            store();
    });
}

TPropertyPanel::TPropertyPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlProperty"));
    // The width is fixed; the height is shared between the position form and the scrolling
    // property stack.
    setFixedWidth(250);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(Title(tr("Position"), this));

    auto *position = new QWidget(this);
    position->setObjectName(QStringLiteral("pnlPosition"));
    auto *form = new QFormLayout(position);
    const char *names[] = {"Left", "Top", "Width", "Height"};
    const char *captions[] = {"&Left:", "T&op:", "&Width:", "H&eight:"};
    // Field i stands for left, top, width and height in that order, the same order StorePosition
    // uses.
    for (int i = 0; i < 4; ++i) {
        auto *edit = new QLineEdit(position);
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(names[i]));
        FilterDecimalKey(edit);
        auto *label = new QLabel(tr(captions[i]), position);
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(names[i]));
        label->setBuddy(edit);
        form->addRow(label, edit);
        // Labels and boxes are collected so EnablePositionEditors can switch them together.
        fPositionEditors << label << edit;
        fPosition[i] = edit;
        OnEditEnd(edit, [this, edit, i] { StorePosition(edit, i); });
    }
    layout->addWidget(position);
    layout->addWidget(Title(tr("Properties"), this));

    fNotebook = new QStackedWidget(this);
    fNotebook->setObjectName(QStringLiteral("nbProperty"));
    // A low window scrolls the properties rather than growing to fit them.
    auto *scroller = new QScrollArea(this);
    scroller->setWidget(fNotebook);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setAccessibleName(tr("Properties"));
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroller, 1);
    // The empty page, index 0, shown when nothing is selected.
    NewPage(QStringLiteral("Default"));

    // Link.
    QWidget *link = NewPage(QStringLiteral("LinkProperty"));
    auto *linkType = new QGroupBox(tr("Link type"), link);
    linkType->setObjectName(QStringLiteral("rgLinkType"));
    auto *linkTypes = new QVBoxLayout(linkType);
    fLinkPage = new QRadioButton(tr("&Go to page"), linkType);
    fLinkPage->setObjectName(QStringLiteral("rbLinkPage"));
    fLinkWeb = new QRadioButton(tr("Open a &link"), linkType);
    fLinkWeb->setObjectName(QStringLiteral("rbLinkWeb"));
    linkTypes->addWidget(fLinkPage);
    linkTypes->addWidget(fLinkWeb);
    FormOf(link)->addRow(linkType);
    fUrl = AddLineEdit(link, QStringLiteral("edtUrl"), tr("Web &address:"));
    fUrlLabel = static_cast<QLabel *>(FormOf(link)->labelForField(fUrl));
    fUrl->setPlaceholderText(kExampleAddress);
    fPageIndex = AddLineEdit(link, QStringLiteral("edtPageIndex"), tr("Page &index:"));
    fPageIndexLabel = static_cast<QLabel *>(FormOf(link)->labelForField(fPageIndex));
    FilterWholeNumberKey(fPageIndex);
    // A type click switches the visible box and stores the type at once.
    for (QRadioButton *button : {fLinkPage, fLinkWeb})
        connect(button, &QRadioButton::clicked, this, [this] {
            const auto type = fLinkPage->isChecked() ? elk_page : elk_web;
            ShowLinkControls();
            Edit(tr("Change link type"), [type](TEmbeddedInfo &record) {
                static_cast<TLinkEmbeddedInfo &>(record).setLinkType(type);
            });
        });
    // Typed addresses are stored as typed, one undo step per box visit.
    connect(fUrl, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const QString text = typed.trimmed();
        Edit(tr("Change web address"), [text](TEmbeddedInfo &record) {
            static_cast<TLinkEmbeddedInfo &>(record).setLinkDest(text);
        });
    });
    // The page number is checked and stored only when the edit ends.
    OnEditEnd(fPageIndex, [this] { StoreLinkDest(); });

    // Text.
    QWidget *text = NewPage(QStringLiteral("TextProperty"));
    fFontName = new QComboBox(text);
    fFontName->setObjectName(QStringLiteral("cbbFontName"));
    // The list index is stored as the font type, so this order defines the stored codes 0, 1 and
    // 2.
    fFontName->addItems(
        {QStringLiteral("SERIF"), QStringLiteral("SANS_SERIF"), QStringLiteral("MONOSPACE")});
    auto *fontNameLabel = new QLabel(tr("Font &name:"), text);
    fontNameLabel->setBuddy(fFontName);
    FormOf(text)->addRow(fontNameLabel, fFontName);
    fFontColor = new QToolButton(text);
    fFontColor->setObjectName(QStringLiteral("shpFontColor"));
    fFontColor->setAccessibleName(tr("Font color"));
    auto *fontColorLabel = new QLabel(tr("Font &color:"), text);
    fontColorLabel->setBuddy(fFontColor);
    FormOf(text)->addRow(fontColorLabel, fFontColor);
    fFontSize = new QComboBox(text);
    fFontSize->setObjectName(QStringLiteral("cbbFontSize"));
    fFontSize->setEditable(true);
    // Editable, so any decimal size can be typed; the list only offers common ones.
    fFontSize->addItems({"5",  "5.5", "6.5", "7.5", "8",  "9",  "10", "10.5", "11", "12", "14",
                         "16", "18",  "20",  "22",  "24", "26", "28", "36",   "48", "72"});
    FilterDecimalKey(fFontSize->lineEdit());
    fFontSize->lineEdit()->setAccessibleName(tr("Font size"));
    auto *fontSizeLabel = new QLabel(tr("Font si&ze:"), text);
    fontSizeLabel->setBuddy(fFontSize);
    FormOf(text)->addRow(fontSizeLabel, fFontSize);
    fBold = new QCheckBox(tr("&Bold"), text);
    fBold->setObjectName(QStringLiteral("chkBold"));
    fItalic = new QCheckBox(tr("&Italic"), text);
    fItalic->setObjectName(QStringLiteral("chkItalic"));
    fUnderline = new QCheckBox(tr("&Underline"), text);
    fUnderline->setObjectName(QStringLiteral("chkUnderline"));
    fFillBackground = new QCheckBox(tr("&Fill background"), text);
    fFillBackground->setObjectName(QStringLiteral("chkFillBackground"));
    for (QCheckBox *box : {fBold, fItalic, fUnderline, fFillBackground})
        FormOf(text)->addRow(box);
    fBackgroundColor = new QToolButton(text);
    fBackgroundColor->setObjectName(QStringLiteral("shpBkColor"));
    fBackgroundColor->setAccessibleName(tr("Background color"));
    fBackgroundLabel = new QLabel(tr("Backgroun&d color:"), text);
    fBackgroundLabel->setObjectName(QStringLiteral("lblBackgroundColor"));
    fBackgroundLabel->setBuddy(fBackgroundColor);
    FormOf(text)->addRow(fBackgroundLabel, fBackgroundColor);
    fTextTransparency = AddTransparency(text, QStringLiteral("edtTextTransparency"));

    // activated fires only on a user's choice, not when ShowObjectProperties sets the index.
    connect(fFontName, &QComboBox::activated, this, [this](int index) {
        Edit(tr("Change font"), [index](TEmbeddedInfo &record) {
            static_cast<TTextEmbeddedInfo &>(record).setFontType(index);
        });
    });
    const auto storeFontSize = [this] {
        bool ok = false;
        // The C locale reads a dot as the decimal mark whatever the system language, as in 10.5.
        const double size = QLocale::c().toDouble(fFontSize->currentText().trimmed(), &ok);
        auto *record = Selected<TTextEmbeddedInfo>();
        if (!record)
            return;
        // Invalid or non-positive sizes get message 191 and the stored size back in the box. With
        // no text object selected, nothing happens at all, even for bad text.
        if (!ok || size <= 0) {
            ShowError(this, MessageTableEntry(191));
            fFontSize->setEditText(FormatDecimal(2, 1, record->fontSize()));
            return;
        }
        // An unchanged size makes no edit.
        if (size != record->fontSize())
            Edit(tr("Change font size"), [size](TEmbeddedInfo &r) {
                static_cast<TTextEmbeddedInfo &>(r).setFontSize(size);
            });
    };
    // Stored both when a list entry is chosen and when typing ends.
    connect(fFontSize, &QComboBox::activated, this, storeFontSize);
    OnEditEnd(fFontSize->lineEdit(), storeFontSize);
    const std::pair<QCheckBox *, void (TTextEmbeddedInfo::*)(bool)> styles[] = {
        {fBold, &TTextEmbeddedInfo::setBold},
        {fItalic, &TTextEmbeddedInfo::setItalic},
        {fUnderline, &TTextEmbeddedInfo::setUnderline},
        {fFillBackground, &TTextEmbeddedInfo::setFillBackground}};
    for (const auto &[box, setter] : styles)
        connect(box, &QCheckBox::clicked, this, [this, box = box, setter = setter](bool ticked) {
            // The background colour label is enabled only while the background is filled.
            if (box == fFillBackground)
                fBackgroundLabel->setEnabled(ticked);
            // The change is named after the box caption without its mnemonic marker, so &Bold
            // gives Bold.
            Edit(box->text().remove(QLatin1Char('&')), [setter, ticked](TEmbeddedInfo &record) {
                (static_cast<TTextEmbeddedInfo &>(record).*setter)(ticked);
            });
        });
    connect(fFontColor, &QToolButton::clicked, this, [this] {
        auto *record = Selected<TTextEmbeddedInfo>();
        if (!record)
            return;
        // Cancelling the dialog gives back the old colour.
        const quint32 color = PickColor(record->fontColor());
        ShowSwatch(fFontColor, color);
        Edit(tr("Change font color"), [color](TEmbeddedInfo &r) {
            static_cast<TTextEmbeddedInfo &>(r).setFontColor(color);
        });
    });
    connect(fBackgroundColor, &QToolButton::clicked, this, [this] {
        fBackgroundLabel->setEnabled(fFillBackground->isChecked());
        auto *record = Selected<TTextEmbeddedInfo>();
        if (!record)
            return;
        const quint32 color = PickColor(record->backgroundColor());
        ShowSwatch(fBackgroundColor, color);
        Edit(tr("Change background color"), [color](TEmbeddedInfo &r) {
            static_cast<TTextEmbeddedInfo &>(r).setBackgroundColor(color);
        });
    });

    // Picture.
    QWidget *image = NewPage(QStringLiteral("ImageProperty"));
    fImagePath = AddLineEdit(image, QStringLiteral("edtImagePath"), tr("Image &file:"));
    connect(AddBrowse(image, QStringLiteral("btnSelImagePath"), tr("Choose the image file")),
            &QToolButton::clicked, this, &TPropertyPanel::btnSelImagePathClick);
    fImageTransparency = AddTransparency(image, QStringLiteral("edtImageTransparency"));
    fClickEvent = new QCheckBox(tr("Add &click event"), image);
    fClickEvent->setObjectName(QStringLiteral("chkClickEvent"));
    FormOf(image)->addRow(fClickEvent);
    auto *clickGroup = new QGroupBox(image);
    clickGroup->setObjectName(QStringLiteral("rgClickEvent"));
    clickGroup->setAccessibleName(tr("Click event"));
    fClickGroup = clickGroup;
    auto *clickTypes = new QVBoxLayout(clickGroup);
    fClickPage = new QRadioButton(tr("&Go to page"), clickGroup);
    fClickPage->setObjectName(QStringLiteral("rbClickPage"));
    fClickLink = new QRadioButton(tr("Open a &link"), clickGroup);
    fClickLink->setObjectName(QStringLiteral("rbClickLink"));
    clickTypes->addWidget(fClickPage);
    clickTypes->addWidget(fClickLink);
    FormOf(image)->addRow(clickGroup);
    fImageAddress = AddLineEdit(image, QStringLiteral("edtImagePageAddress"), tr("Page &address:"));
    fImageAddress->setPlaceholderText(kExampleAddress);
    fImageAddressLabel = static_cast<QLabel *>(FormOf(image)->labelForField(fImageAddress));
    fImageIndex = AddLineEdit(image, QStringLiteral("edtImagePageIndex"), tr("Page &index:"));
    fImageIndexLabel = static_cast<QLabel *>(FormOf(image)->labelForField(fImageIndex));
    FilterWholeNumberKey(fImageIndex);
    // Typed paths are stored as typed, and only when they differ from the record's.
    connect(fImagePath, &QLineEdit::textEdited, this, [this](const QString &path) {
        auto *record = Selected<TImageEmbeddedInfo>();
        if (record && record->resourceFile() != path)
            Edit(tr("Change picture"), [path](TEmbeddedInfo &r) {
                static_cast<TImageEmbeddedInfo &>(r).setResourceFile(path);
            });
    });
    connect(fClickEvent, &QCheckBox::clicked, this, [this](bool ticked) {
        ShowClickControls();
        // Click types: -1 is none, 0 goes to a page, 1 opens a link. Ticking takes the kind from
        // the radio buttons.
        const qint8 type = ticked ? (fClickLink->isChecked() ? 1 : 0) : -1;
        Edit(tr("Change click event"), [type](TEmbeddedInfo &record) {
            static_cast<TImageEmbeddedInfo &>(record).setClickType(type);
        });
    });
    for (QRadioButton *button : {fClickPage, fClickLink})
        connect(button, &QRadioButton::clicked, this, [this] {
            ShowClickControls();
            const qint8 type = fClickLink->isChecked() ? 1 : 0;
            Edit(tr("Change click event"), [type](TEmbeddedInfo &record) {
                static_cast<TImageEmbeddedInfo &>(record).setClickType(type);
            });
        });
    // The address is stored trimmed on every keystroke, like the link's address.
    connect(fImageAddress, &QLineEdit::textEdited, this, [this](const QString &typed) {
        const QString text = typed.trimmed();
        Edit(tr("Change click event"), [text](TEmbeddedInfo &record) {
            static_cast<TImageEmbeddedInfo &>(record).setClickDesc(text);
        });
    });
    OnEditEnd(fImageIndex, [this] { StoreClickDesc(); });

    // Audio and video.
    const auto addMedia = [this](const QString &page, const QString &kind, const QString &caption,
                                 QLineEdit *&path, QCheckBox *&fromNet, QToolButton *&browse) {
        // Builds one media page. Kind names the controls, so Audio gives edtAudioPath,
        // btnSelAudioFile and chkAudioFromNet, and the reference parameters return them to the
        // members.
        QWidget *media = NewPage(page);
        path = AddLineEdit(media, QStringLiteral("edt%1Path").arg(kind), caption);
        browse = AddBrowse(media, QStringLiteral("btnSel%1File").arg(kind),
                           tr("Choose the %1 file").arg(kind.toLower()));
        fromNet = new QCheckBox(tr("From the &website"), media);
        fromNet->setObjectName(QStringLiteral("chk%1FromNet").arg(kind));
        FormOf(media)->addRow(fromNet);
        // The connections below capture these local copies of the pointers.
        QLineEdit *edit = path;
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &typed) {
            const QString text = typed.trimmed();
            auto *record = Selected<TMediaEmbeddedInfo>();
            if (record && record->resourceFile() != text)
                Edit(tr("Change media file"), [text](TEmbeddedInfo &r) {
                    static_cast<TMediaEmbeddedInfo &>(r).setResourceFile(text);
                });
        });
        QCheckBox *box = fromNet;
        QToolButton *button = browse;
        connect(box, &QCheckBox::clicked, this, [this, button](bool ticked) {
            // A web source needs no file chooser; for video the example address shows instead.
            button->setVisible(!ticked);
            // fSelVideo is compared at click time, when both media pages exist.
            if (button == fSelVideo) {
                fVideoExampleLabel->setVisible(ticked);
                fVideoExample->setVisible(ticked);
            }
            Edit(tr("Change media source"), [ticked](TEmbeddedInfo &record) {
                static_cast<TMediaEmbeddedInfo &>(record).setResourceType(ticked ? ert_FromWeb
                                                                                 : ert_FromFile);
            });
        });
        return media;
    };
    addMedia(QStringLiteral("AudioProperty"), QStringLiteral("Audio"), tr("Audio &file:"),
             fAudioPath, fAudioFromNet, fSelAudio);
    QWidget *video = addMedia(QStringLiteral("VideoProperty"), QStringLiteral("Video"),
                              tr("Video &file:"), fVideoPath, fVideoFromNet, fSelVideo);
    fVideoExampleLabel = new QLabel(tr("For example:"), video);
    fVideoExampleLabel->setObjectName(QStringLiteral("lblVideoExample"));
    fVideoExample = new QLabel(kExampleAddress + QStringLiteral("/video.mp4"), video);
    fVideoExample->setObjectName(QStringLiteral("mmoVideoExample"));
    fVideoExample->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The example stays hidden until a video is set to come from the website.
    for (QLabel *grey : {fVideoExampleLabel, fVideoExample}) {
        grey->setStyleSheet(QStringLiteral("color: grey"));
        grey->hide();
    }
    FormOf(video)->addRow(fVideoExampleLabel, fVideoExample);
    connect(fSelAudio, &QToolButton::clicked, this, &TPropertyPanel::btnSelAudioFileClick);
    connect(fSelVideo, &QToolButton::clicked, this, &TPropertyPanel::btnSelVideoFileClick);

    // GIF.
    QWidget *gif = NewPage(QStringLiteral("GifProperty"));
    fGifPath = AddLineEdit(gif, QStringLiteral("edtGifPath"), tr("Image &path:"));
    connect(AddBrowse(gif, QStringLiteral("btnSelGifPath"), tr("Choose the GIF file")),
            &QToolButton::clicked, this, &TPropertyPanel::btnSelGifPathClick);
    fGifTransparency = AddTransparency(gif, QStringLiteral("edtGifTransparency"));
    fGifInterval = new QSpinBox(gif);
    fGifInterval->setObjectName(QStringLiteral("edtGifInterval"));
    // Frame interval of 10 to 1000 ms in steps of 10, 100 by default.
    fGifInterval->setRange(10, 1000);
    fGifInterval->setSingleStep(10);
    fGifInterval->setValue(100);
    fGifInterval->setSuffix(QStringLiteral(" ms"));
    auto *intervalLabel = new QLabel(tr("I&nterval:"), gif);
    intervalLabel->setObjectName(QStringLiteral("lblInterval"));
    intervalLabel->setBuddy(fGifInterval);
    FormOf(gif)->addRow(intervalLabel, fGifInterval);
    // Shown while StoreGifPath extracts the frames.
    fExtracting = new QLabel(tr("Extracting, please wait..."), gif);
    fExtracting->setObjectName(QStringLiteral("lblExtracting"));
    fExtracting->setStyleSheet(QStringLiteral("color: red"));
    fExtracting->hide();
    FormOf(gif)->addRow(fExtracting);
    connect(fGifInterval, &QSpinBox::valueChanged, this, [this](int value) {
        Edit(tr("Change interval"), [value](TEmbeddedInfo &record) {
            static_cast<TGifEmbeddedInfo &>(record).setInterval(value);
        });
    });
    // The frames are extracted once, when the edit ends.
    OnEditEnd(fGifPath, [this] { StoreGifPath(); });

    // The panel starts with the position editors off and the empty page shown.
    EnablePositionEditors(false);
}

void TPropertyPanel::StoreGifPath()
{
    const QString path = fGifPath->text().trimmed();
    auto *record = Selected<TGifEmbeddedInfo>();
    // An unchanged path skips the extraction.
    if (!record || record->resourceFile() == path)
        return;
    fExtracting->show();
    // repaint draws the notice now, because the extraction below runs inside this call and the
    // event loop cannot paint until it ends.
    fExtracting->repaint();
    // A frame that cannot be written is told here: this runs inside event
    // handling, where an error must not escape.
    RunGuarded(this, [this, &path] {
        Edit(tr("Change animation"), [path](TEmbeddedInfo &r) {
            static_cast<TGifEmbeddedInfo &>(r).setResourceFile(path);
        });
    });
    fExtracting->hide();
}

void TPropertyPanel::setEditor(TPageEditor *editor)
{
    fEditor = editor;
}

int TPropertyPanel::currentPage() const
{
    return fNotebook->currentIndex();
}

void TPropertyPanel::EnablePositionEditors(bool enabled)
{
    // Disabling also returns to the empty page and clears the four boxes, so no old values remain.
    for (QWidget *editor : std::as_const(fPositionEditors))
        editor->setEnabled(enabled);
    if (!enabled) {
        fNotebook->setCurrentIndex(pg_Default);
        for (QLineEdit *edit : fPosition)
            edit->clear();
    }
}

bool TPropertyPanel::Edit(const QString &name, const std::function<void(TEmbeddedInfo &)> &edit)
{
    // Returns false while filling or without an editor; otherwise the editor applies the change to
    // the first selected object and its result is returned.
    if (fFilling || !fEditor)
        return false;
    return fEditor->EditObject(fEditor->firstSelected(), name, edit);
}

void TPropertyPanel::StorePosition(QLineEdit *edit, int field)
{
    TEmbeddedInfo *record = Selected<TEmbeddedInfo>();
    if (!record)
        return;
    // The stored values in field order, used for comparison and for restoring the box.
    const double values[] = {record->left(), record->top(), record->width(), record->height()};
    bool ok = false;
    const double value = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    if (!ok) {
        // The box shows the stored value again before the message takes the focus.
        edit->setText(FormatDecimal(3, 2, values[field]));
        ShowError(this, MessageTableEntry(191));
        return;
    }
    // An unchanged value makes no edit.
    if (value == values[field])
        return;
    Edit(tr("Change position"), [field, value](TEmbeddedInfo &r) {
        // Field 3, and any other value, sets the height.
        switch (field) {
        case 0:
            r.setLeft(value);
            break;
        case 1:
            r.setTop(value);
            break;
        case 2:
            r.setWidth(value);
            break;
        default:
            r.setHeight(value);
            break;
        }
    });
}

bool TPropertyPanel::ReadPageIndex(QLineEdit *edit, QString &stored)
{
    bool ok = false;
    // The box counts pages from 1 and the record from 0, so typing 3 stores "2". On a non-number
    // or a number below 1, the box shows the stored page again, message 190 follows, and stored is
    // left as it was.
    const int number = edit->text().trimmed().toInt(&ok);
    if (!ok || number < 1) {
        edit->setText(ShownPageNumber(stored));
        ShowError(this, MessageTableEntry(190));
        return false;
    }
    stored = QString::number(number - 1);
    return true;
}

void TPropertyPanel::StoreLinkDest()
{
    auto *record = Selected<TLinkEmbeddedInfo>();
    if (!record)
        return;
    QString dest = record->linkDest();
    // Starts from the stored text so that a failed read keeps it; an unchanged page makes no edit.
    if (!ReadPageIndex(fPageIndex, dest) || dest == record->linkDest())
        return;
    Edit(tr("Change link page"),
         [dest](TEmbeddedInfo &r) { static_cast<TLinkEmbeddedInfo &>(r).setLinkDest(dest); });
}

void TPropertyPanel::StoreClickDesc()
{
    auto *record = Selected<TImageEmbeddedInfo>();
    if (!record)
        return;
    QString desc = record->clickDesc();
    if (!ReadPageIndex(fImageIndex, desc) || desc == record->clickDesc())
        return;
    Edit(tr("Change click event"),
         [desc](TEmbeddedInfo &r) { static_cast<TImageEmbeddedInfo &>(r).setClickDesc(desc); });
}

void TPropertyPanel::ShowLinkControls()
{
    // Exactly one of the address and the page index is visible, depending on the radio buttons.
    const bool web = fLinkWeb->isChecked();
    fUrlLabel->setVisible(web);
    fUrl->setVisible(web);
    fPageIndexLabel->setVisible(!web);
    fPageIndex->setVisible(!web);
}

void TPropertyPanel::ShowClickControls()
{
    // Enabling follows the tick and visibility follows the radio buttons, so with no click event
    // one box stays visible but greyed.
    const bool ticked = fClickEvent->isChecked();
    const bool web = fClickLink->isChecked();
    fClickGroup->setEnabled(ticked);
    for (QWidget *control :
         {static_cast<QWidget *>(fImageAddressLabel), static_cast<QWidget *>(fImageAddress),
          static_cast<QWidget *>(fImageIndexLabel), static_cast<QWidget *>(fImageIndex)})
        control->setEnabled(ticked);
    fImageAddressLabel->setVisible(web);
    fImageAddress->setVisible(web);
    fImageIndexLabel->setVisible(!web);
    fImageIndex->setVisible(!web);
}

void TPropertyPanel::ShowSwatch(QToolButton *swatch, quint32 color)
{
    // The colour is packed with red in the low byte, green in the next byte and blue in bits 16 to
    // 23, so 0x0000FF is pure red.
    const QColor shown(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    swatch->setStyleSheet(QStringLiteral("background-color: %1").arg(shown.name()));
    swatch->setToolTip(shown.name());
}

quint32 TPropertyPanel::PickColor(quint32 color)
{
    const QColor start(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(start, this);
    if (!chosen.isValid())
        return color;
    // Packs the chosen colour back in the same layout.
    return quint32(chosen.red()) | quint32(chosen.green()) << 8 | quint32(chosen.blue()) << 16;
}

void TPropertyPanel::ShowObjectProperties(int handle)
{
    TEmbeddedInfo *record = fEditor ? fEditor->FindPageObject(handle) : nullptr;
    if (!record)
        return;
    // Set for the whole fill so the controls' signals make no edits.
    fFilling = true;
    const double values[] = {record->left(), record->top(), record->width(), record->height()};
    for (int i = 0; i < 4; ++i)
        fPosition[i]->setText(FormatDecimal(3, 2, values[i]));
    switch (fEditor->FindPageObjectKind(handle)) {
    case et_Link: {
        const auto &link = static_cast<const TLinkEmbeddedInfo &>(*record);
        fNotebook->setCurrentIndex(pg_Link);
        (link.linkType() == elk_page ? fLinkPage : fLinkWeb)->setChecked(true);
        fUrl->setText(link.linkType() == elk_web ? link.linkDest() : QString());
        fPageIndex->setText(link.linkType() == elk_page ? ShownPageNumber(link.linkDest())
                                                        : QString());
        ShowLinkControls();
        break;
    }
    case et_Text: {
        const auto &text = static_cast<const TTextEmbeddedInfo &>(*record);
        fNotebook->setCurrentIndex(pg_Text);
        fFontName->setCurrentIndex(text.fontType());
        ShowSwatch(fFontColor, text.fontColor());
        fFontSize->setEditText(FormatDecimal(2, 1, text.fontSize()));
        fBold->setChecked(text.Bold());
        fItalic->setChecked(text.Italic());
        fUnderline->setChecked(text.Underline());
        fFillBackground->setChecked(text.fillBackground());
        fBackgroundLabel->setEnabled(text.fillBackground());
        ShowSwatch(fBackgroundColor, text.backgroundColor());
        fTextTransparency->setValue(text.transparency());
        break;
    }
    case et_Image: {
        const auto &image = static_cast<const TImageEmbeddedInfo &>(*record);
        fNotebook->setCurrentIndex(pg_Image);
        fImagePath->setText(image.resourceFile());
        fImageTransparency->setValue(image.transparency());
        fClickEvent->setChecked(image.clickType() != -1);
        (image.clickType() == 0 ? fClickPage : fClickLink)->setChecked(true);
        fImageAddress->setText(image.clickType() == 1 ? image.clickDesc() : QString());
        fImageIndex->setText(image.clickType() == 0 ? ShownPageNumber(image.clickDesc())
                                                    : QString());
        ShowClickControls();
        break;
    }
    case et_Audio:
    case et_Video: {
        // Audio and video share this branch; the kind picks the page and the controls.
        const bool audio = fEditor->FindPageObjectKind(handle) == et_Audio;
        const auto &media = static_cast<const TMediaEmbeddedInfo &>(*record);
        const bool fromNet = media.resourceType() == ert_FromWeb;
        fNotebook->setCurrentIndex(audio ? pg_Audio : pg_Video);
        (audio ? fAudioFromNet : fVideoFromNet)->setChecked(fromNet);
        (audio ? fSelAudio : fSelVideo)->setVisible(!fromNet);
        (audio ? fAudioPath : fVideoPath)->setText(media.resourceFile());
        if (!audio) {
            fVideoExampleLabel->setVisible(fromNet);
            fVideoExample->setVisible(fromNet);
        }
        break;
    }
    case et_Gif: {
        const auto &gif = static_cast<const TGifEmbeddedInfo &>(*record);
        fNotebook->setCurrentIndex(pg_Gif);
        fGifPath->setText(gif.resourceFile());
        fGifInterval->setValue(gif.interval());
        fGifTransparency->setValue(gif.transparency());
        break;
    }
    }
    fFilling = false;
}

QString TPropertyPanel::Browse(const QString &title, const QString &filter, QString &setting)
{
    // Opens in the folder of the last file chosen, or the dialog's default when there is none. A
    // chosen path is remembered in the setting; a cancel leaves the setting alone and returns
    // empty.
    const QString path = QFileDialog::getOpenFileName(
        this, title, setting.isEmpty() ? QString() : QFileInfo(setting).absolutePath(), filter);
    if (!path.isEmpty())
        setting = path;
    return path;
}

void TPropertyPanel::btnSelImagePathClick()
{
    // Does nothing unless the first selected object is a picture.
    if (!Selected<TImageEmbeddedInfo>())
        return;
    const QString path =
        Browse(tr("Choose the image file"),
               tr("Android Image files(*.png *.jpg *.gif *.bmp);;PNG files(*.png);;"
                  "JPEG files(*.jpg);;GIF files(*.gif);;Bitmap files(*.bmp)"),
               UserSettings().embeddedImagePath);
    if (path.isEmpty())
        return;
    // The box shows the path before the path is stored.
    fImagePath->setText(path);
    Edit(tr("Change picture"),
         [path](TEmbeddedInfo &r) { static_cast<TImageEmbeddedInfo &>(r).setResourceFile(path); });
}

void TPropertyPanel::btnSelAudioFileClick()
{
    if (!Selected<TAudioEmbeddedInfo>())
        return;
    const QString path =
        Browse(tr("Choose the audio file"),
               tr("Android Audio files(*.mp3 *.wav *.wma);;MP3 files(*.mp3);;WAV files(*.wav);;"
                  "WMA files(*.wma)"),
               UserSettings().embeddedAudioPath);
    if (path.isEmpty())
        return;
    fAudioPath->setText(path);
    Edit(tr("Change media file"),
         [path](TEmbeddedInfo &r) { static_cast<TMediaEmbeddedInfo &>(r).setResourceFile(path); });
}

void TPropertyPanel::btnSelVideoFileClick()
{
    if (!Selected<TVideoEmbeddedInfo>())
        return;
    const QString path =
        Browse(tr("Choose the video file"),
               tr("Android video files(*.3gp *.mp4);;3GP files(*.3gp);;MP4 files(*.mp4)"),
               UserSettings().embeddedVideoPath);
    if (path.isEmpty())
        return;
    fVideoPath->setText(path);
    Edit(tr("Change media file"),
         [path](TEmbeddedInfo &r) { static_cast<TMediaEmbeddedInfo &>(r).setResourceFile(path); });
}

void TPropertyPanel::btnSelGifPathClick()
{
    if (!Selected<TGifEmbeddedInfo>())
        return;
    const QString path =
        Browse(tr("Choose the GIF file"), tr("GIF files(*.gif)"), UserSettings().embeddedGifPath);
    if (path.isEmpty())
        return;
    fGifPath->setText(path);
    // The GIF path goes through StoreGifPath so that its frames are extracted.
    StoreGifPath();
}
