/*
 * Builds the cover-settings page. Each bound control writes its TUser property as it changes, the
 * two reader-string lists edit per-string user fields, and the custom list holds key-value rows
 * edited through two line edits. Each edit rebuilds the phone preview through UpdatePreview, and
 * real changes emit settingsEdited. Controls are filled from the settings with their signals
 * blocked, so showing values never writes them back or marks the magazine edited. Tab visibility
 * follows the show-author, show-blog and show-contact flags, and the preview page and the current
 * tab follow each other.
 */
#include "ui/settingstabs.h"

#include "model/custommanager.h"
#include "model/readerstrings.h"
#include "persist/messagetable.h"
#include "persist/user.h"
#include "persist/xmltext.h"
#include "publish/coverconfigbuilder.h"
#include "toolchain/apperror.h"
#include "toolchain/folders.h"
#include "toolchain/shellopen.h"
#include "ui/messages.h"
#include "ui/settingsbinding.h"
#include "ui_settingstabs.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

const QString kCoverFilter = QStringLiteral(
    "Android Image files (*.png *.jpg *.gif *.bmp);;PNG files (*.png);;JPEG files (*.jpg);;"
    "GIF files (*.gif);;Bitmap files (*.bmp)");

// Item data role holding, in column 0 of a reader-string row, the TUser property name as a
// QByteArray.
const int kFieldRole = Qt::UserRole;

// The lists split their width 40 : 60 between their two columns.
class TColumnSplitter : public QObject
{
public:
    using QObject::QObject;

protected:
    // On each resize column 0 gets 40 percent, e.g. 200 of 500 pixels, and the stretched last
    // section takes the rest. Returning false lets the list handle the resize as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            if (auto *list = qobject_cast<QTreeWidget *>(watched))
                list->setColumnWidth(0, list->width() * 40 / 100);
        return false;
    }
};

// A list row whose empty cells still read as something to a screen reader.
class TListRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // Only the accessible text of an empty cell is replaced; the shown text stays empty.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::AccessibleTextRole && text(column).isEmpty())
            return QCoreApplication::translate("TSettingsTabs", "empty");
        return QTreeWidgetItem::data(column, role);
    }
};

void SetUpList(QTreeWidget *list, QObject *splitter)
{
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    list->setUniformRowHeights(true);
    list->header()->setStretchLastSection(true);
    // This width holds only until the first resize reaches the splitter.
    list->setColumnWidth(0, 200);
    list->installEventFilter(splitter);
}

// Preview pages other than author, blog and contact lead to the basic tab.
int TabOfPage(TPreviewPage page)
{
    switch (page) {
    case pp_Author:
        return TSettingsTabs::kAuthorTab;
    case pp_Blog:
        return TSettingsTabs::kBlogTab;
    case pp_Contact:
        return TSettingsTabs::kContactTab;
    default:
        return TSettingsTabs::kBasicTab;
    }
}

// Both the basic and the international tab show the cover screen.
TPreviewPage PageOfTab(int tab)
{
    switch (tab) {
    case TSettingsTabs::kAuthorTab:
        return pp_Author;
    case TSettingsTabs::kBlogTab:
        return pp_Blog;
    case TSettingsTabs::kContactTab:
        return pp_Contact;
    default:
        return pp_Cover;
    }
}

} // namespace

TSettingsTabs::TSettingsTabs(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::TSettingsTabs>())
{
    ui->setupUi(this);
    // Kept for settings files and projects that carry them; the reader app
    // does not offer them.
    ui->chkLockOrientation->hide();
    ui->grpLockOrientation->hide();
    ui->chkNeedFlipAudio->hide();

    // One filter object, owned by this widget, serves all three lists.
    auto *splitter = new TColumnSplitter(this);
    for (QTreeWidget *list : {ui->lvInMenus, ui->lvInInformations, ui->lvCustomKeyValue})
        SetUpList(list, splitter);
    ui->lvInMenus->header()->setSectionsClickable(false);
    ui->lvInInformations->header()->setSectionsClickable(false);

    // Everything is wired before the first UpdatePreview, so the initial preview reads the same
    // sources later edits use.
    BindControls();
    BindReaderList(ui->lvInMenus, ui->edtMenuValue);
    BindReaderList(ui->lvInInformations, ui->edtInfoValue);
    BindCustomList();

    connect(ui->btnSelCoverImage, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { SelCoverImage(); }); });
    // The blog preview follows the edit only when editing ends, not on each keystroke.
    connect(ui->edtBlogUrl, &QLineEdit::editingFinished, this, [this] { LoadBlogPreview(); });
    connect(ui->pgcSetting, &QTabWidget::currentChanged, this,
            [this](int index) { ui->nbPagePreview->setPage(PageOfTab(index)); });
    connect(ui->nbPagePreview, &TPhonePreview::stripClicked, this,
            [this](TPreviewPage page) { ShowSettingsTab(TabOfPage(page)); });
    connect(ui->nbPagePreview, &TPhonePreview::websiteClicked, this, [](const QString &address) {
        // Only a web address goes to the desktop: a typed path or program
        // name must not start anything.
        if (IsWebAddress(address))
            ShellOpen(address.trimmed());
    });
    UpdateCustomButtons();
    UpdatePreview();
}

TSettingsTabs::~TSettingsTabs() = default;

TPhonePreview *TSettingsTabs::preview() const
{
    return ui->nbPagePreview;
}

void TSettingsTabs::setCloseAction(QAction *closeConfig)
{
    ui->btnCloseConfig->setDefaultAction(closeConfig);
}

void TSettingsTabs::BindControls()
{
    // Each lambda captures a reference into the static binding table. Since qobject_cast of null
    // gives null, a name not found in a build without asserts simply leaves that binding
    // unconnected.
    for (const TSettingBinding &binding : SettingBindings()) {
        QWidget *control = findChild<QWidget *>(QLatin1String(binding.control));
        Q_ASSERT(control);
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            connect(edit, &QLineEdit::textChanged, this,
                    [this, &binding](const QString &text) { Store(binding, text); });
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(control)) {
            connect(memo, &QPlainTextEdit::textChanged, this,
                    [this, &binding, memo] { Store(binding, memo->toPlainText()); });
        } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            // toggled fires for a radio button turning off as well as on; StoreSetting ignores the
            // off case for choices.
            connect(button, &QAbstractButton::toggled, this,
                    [this, &binding](bool checked) { Store(binding, checked); });
        }
    }
    // A second handler on the cover edit reloads the picture only when the text differs from
    // fCoverFile. ShowBinding blocks this signal, which is why ShowCoverSettings sets fCoverFile
    // and fCover itself.
    connect(ui->edtCoverImage, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text == fCoverFile)
            return;
        fCoverFile = text;
        // A path that is not a file gives a null image, and the preview shows no cover.
        fCover = QFileInfo(text).isFile() ? QImage(text) : QImage();
        UpdatePreview();
    });
    connect(ui->chkLockOrientation, &QCheckBox::toggled, ui->grpLockOrientation,
            &QWidget::setEnabled);
    const std::pair<QCheckBox *, int> shows[] = {{ui->chkShowAuthor, kAuthorTab},
                                                 {ui->chkShowBlog, kBlogTab},
                                                 {ui->chkShowContact, kContactTab}};
    for (const auto &[box, tab] : shows)
        connect(box, &QCheckBox::toggled, this, [this, tab = tab](bool checked) {
            if (!checked && ui->pgcSetting->currentIndex() == tab)
                ui->pgcSetting->setCurrentIndex(kBasicTab);
            ArrangePreviewButtons();
        });
}

void TSettingsTabs::Store(const TSettingBinding &binding, const QVariant &shown)
{
    // The preview is rebuilt even when nothing changed.
    if (StoreSetting(UserSettings(), binding, shown))
        emit settingsEdited();
    UpdatePreview();
}

void TSettingsTabs::ShowBinding(const TSettingBinding &binding)
{
    QWidget *control = findChild<QWidget *>(QLatin1String(binding.control));
    const QVariant shown = ShownSetting(UserSettings(), binding);
    // Blocking the control keeps the value written here from reaching Store and emitting
    // settingsEdited.
    const QSignalBlocker blocker(control);
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(shown.toString());
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->setPlainText(shown.toString());
    else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        // A choice outside the buttons changes none of them.
        if (binding.kind != bk_Choice || shown.toBool())
            button->setChecked(shown.toBool());
    }
}

void TSettingsTabs::ShowCoverSettings(bool readCustomFile)
{
    TUser &settings = UserSettings();
    ui->pgcSetting->setCurrentIndex(kBasicTab);
    // The default path goes into the settings directly, without settingsEdited.
    if (settings.coverPath.isEmpty())
        settings.coverPath = GetProgramFolder() + QStringLiteral("default_cover.png");
    for (const TSettingBinding &binding : SettingBindings())
        ShowBinding(binding);
    ui->grpLockOrientation->setEnabled(settings.lockOrientation);
    fCoverFile = ui->edtCoverImage->text();
    fCover = QFileInfo(fCoverFile).isFile() ? QImage(fCoverFile) : QImage();
    ui->edtCustomKey->setPlaceholderText(MessageTableEntry(129));
    ui->edtCustomValue->setPlaceholderText(MessageTableEntry(130));
    // The custom file's rows are appended to the rows already in the list.
    if (readCustomFile)
        ShowCustomContent(TCustomManager::LoadFromSingleFile());
    ShowReaderStrings();
    LoadBlogPreview();
    ArrangePreviewButtons();
}

void TSettingsTabs::ShowReaderStrings()
{
    const std::pair<QTreeWidget *, TReaderStringList> lists[] = {
        {ui->lvInMenus, rsl_Menus}, {ui->lvInInformations, rsl_Messages}};
    for (const auto &[list, kind] : lists) {
        // Signals are blocked while clearing so the selection handler does not run. Each row shows
        // the English text, then the user's own text, which may be empty.
        const QSignalBlocker blocker(list);
        list->clear();
        for (const TReaderString &string : ReaderStringsOf(kind)) {
            auto *row = new TListRow(list, {QString::fromLatin1(string.english),
                                            UserSettings().property(string.userField).toString()});
            row->setData(0, kFieldRole, QByteArray(string.userField));
        }
    }
    // The lists have no selection now, so the textChanged from clearing these edits writes
    // nothing.
    ui->edtMenuValue->clear();
    ui->edtInfoValue->clear();
    UpdatePreview();
}

void TSettingsTabs::BindReaderList(QTreeWidget *list, QLineEdit *value)
{
    connect(list, &QTreeWidget::itemSelectionChanged, this, [list, value] {
        const QList<QTreeWidgetItem *> rows = list->selectedItems();
        if (rows.isEmpty())
            return;
        const QSignalBlocker blocker(value);
        // For a row with no own text the edit shows the English one. Showing it writes nothing,
        // because the edit's signals are blocked.
        value->setText(rows.first()->text(1).isEmpty() ? rows.first()->text(0)
                                                       : rows.first()->text(1));
    });
    connect(value, &QLineEdit::textChanged, this, [this, list](const QString &text) {
        const QList<QTreeWidgetItem *> rows = list->selectedItems();
        if (rows.isEmpty())
            return;
        // The row and the property both get the filtered text, while the edit keeps what was
        // typed.
        const QString safe = XmlSafeText(text);
        rows.first()->setText(1, safe);
        const QByteArray field = rows.first()->data(0, kFieldRole).toByteArray();
        if (UserSettings().property(field.constData()).toString() != safe) {
            UserSettings().setProperty(field.constData(), safe);
            emit settingsEdited();
        }
        UpdatePreview();
    });
}

void TSettingsTabs::BindCustomList()
{
    QTreeWidget *list = ui->lvCustomKeyValue;
    connect(ui->btnAddProp, &QPushButton::clicked, this, [this, list] {
        // Adding stops at kMaxCustomRows (20). The new empty row is selected, which fills the
        // edits with empty text.
        if (list->topLevelItemCount() >= kMaxCustomRows)
            return;
        auto *row = new TListRow(list, {QString(), QString()});
        list->setCurrentItem(row);
        ui->edtCustomKey->setFocus();
        CustomEdited();
    });
    connect(ui->btnDelProp, &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { DeleteCustomRow(); }); });
    list->installEventFilter(this);
    connect(ui->btnPropUp, &QPushButton::clicked, this, [this, list] {
        const int row = list->indexOfTopLevelItem(SelectedCustomRow());
        // -1 (no selection) and 0 (top row) both do nothing.
        if (row <= 0)
            return;
        // SwapCustomRows moves texts, not items, so the selection is moved to follow the row's
        // text.
        SwapCustomRows(row, row - 1);
        list->setCurrentItem(list->topLevelItem(row - 1));
    });
    connect(ui->btnPropDown, &QPushButton::clicked, this, [this, list] {
        const int row = list->indexOfTopLevelItem(SelectedCustomRow());
        if (row < 0 || row >= list->topLevelItemCount() - 1)
            return;
        SwapCustomRows(row, row + 1);
        list->setCurrentItem(list->topLevelItem(row + 1));
    });
    // Filling the edits with their signals blocked keeps them from writing back. Selection alone
    // emits customContentChanged but not settingsEdited.
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
        QTreeWidgetItem *row = SelectedCustomRow();
        const QSignalBlocker keyBlocker(ui->edtCustomKey);
        const QSignalBlocker valueBlocker(ui->edtCustomValue);
        ui->edtCustomKey->setText(row ? row->text(0) : QString());
        ui->edtCustomValue->setText(row ? row->text(1) : QString());
        UpdateCustomButtons();
        emit customContentChanged();
    });
    const std::pair<QLineEdit *, int> edits[] = {{ui->edtCustomKey, 0}, {ui->edtCustomValue, 1}};
    for (const auto &[edit, column] : edits)
        connect(edit, &QLineEdit::textChanged, this, [this, column = column](const QString &text) {
            QTreeWidgetItem *row = SelectedCustomRow();
            const QString safe = XmlSafeText(text);
            // A character that XmlSafeText drops leaves the row unchanged, so CustomEdited is
            // skipped.
            if (!row || row->text(column) == safe)
                return;
            row->setText(column, safe);
            CustomEdited();
        });
}

bool TSettingsTabs::eventFilter(QObject *watched, QEvent *event)
{
    // Delete on the custom list is consumed and asks before removing the selected row; other
    // events go on to the base class.
    if (watched == ui->lvCustomKeyValue && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        RunGuarded(this, [this] { DeleteCustomRow(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QTreeWidgetItem *TSettingsTabs::SelectedCustomRow() const
{
    const QList<QTreeWidgetItem *> rows = ui->lvCustomKeyValue->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

// fCustomEdited stays set and lets SaveCustomFile remove the file once the list is emptied.
void TSettingsTabs::CustomEdited()
{
    fCustomEdited = true;
    UpdateCustomButtons();
    UpdatePreview();
    emit settingsEdited();
    emit customContentChanged();
}

void TSettingsTabs::UpdateCustomButtons()
{
    const int count = ui->lvCustomKeyValue->topLevelItemCount();
    const int selected = ui->lvCustomKeyValue->indexOfTopLevelItem(SelectedCustomRow());
    ui->btnAddProp->setEnabled(count < kMaxCustomRows);
    for (QWidget *control :
         {static_cast<QWidget *>(ui->btnDelProp), static_cast<QWidget *>(ui->lblCustomKey),
          static_cast<QWidget *>(ui->edtCustomKey), static_cast<QWidget *>(ui->lblCustomValue),
          static_cast<QWidget *>(ui->edtCustomValue)})
        control->setEnabled(selected >= 0);
    ui->btnPropUp->setEnabled(selected > 0);
    ui->btnPropDown->setEnabled(selected >= 0 && selected < count - 1);
}

void TSettingsTabs::DeleteCustomRow()
{
    QTreeWidget *list = ui->lvCustomKeyValue;
    QTreeWidgetItem *row = SelectedCustomRow();
    if (!row)
        return;
    // Answering anything but Yes keeps the row.
    if (ShowQuestion(this, FormatMessage(131, {row->text(0)}),
                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const int index = list->indexOfTopLevelItem(row);
    delete row;
    const int count = list->topLevelItemCount();
    // The row that took the deleted one's place is selected, or the new last one: deleting index 4
    // of 5 selects index 3. Deleting the only row leaves nothing selected.
    if (count > 0)
        list->setCurrentItem(list->topLevelItem(qMin(index, count - 1)));
    CustomEdited();
}

void TSettingsTabs::SwapCustomRows(int a, int b)
{
    QTreeWidget *list = ui->lvCustomKeyValue;
    QTreeWidgetItem *first = list->topLevelItem(a);
    QTreeWidgetItem *second = list->topLevelItem(b);
    // A missing row or a == b returns without marking the list edited.
    if (!first || !second || a == b)
        return;
    {
        // The list's signals are blocked during the four text swaps, and CustomEdited runs once
        // afterwards.
        const QSignalBlocker blocker(list);
        for (int column : {0, 1}) {
            const QString text = first->text(column);
            first->setText(column, second->text(column));
            second->setText(column, text);
        }
    }
    CustomEdited();
}

TCoverConfig TSettingsTabs::BuildCoverConfig() const
{
    return MakeCoverConfig(UserSettings(), GetCustomContent());
}

TCustomContent TSettingsTabs::GetCustomContent() const
{
    TCustomContent content;
    for (int i = 0; i < ui->lvCustomKeyValue->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = ui->lvCustomKeyValue->topLevelItem(i);
        content.Add({row->text(0), row->text(1)});
    }
    return content;
}

void TSettingsTabs::ShowCustomContent(const TCustomContent &content)
{
    // Pairs are filtered through XmlSafeText and not capped at kMaxCustomRows, though adding is
    // then disabled. Loading neither sets fCustomEdited nor emits settingsEdited.
    for (const TCustomInfo &custom : content.customList())
        new TListRow(ui->lvCustomKeyValue, {XmlSafeText(custom.key), XmlSafeText(custom.value)});
    UpdateCustomButtons();
    UpdatePreview();
    emit customContentChanged();
}

void TSettingsTabs::setCustomContent(const TCustomContent &content)
{
    {
        // The clear runs with signals blocked, so the selection handler does not run for the
        // vanishing rows.
        const QSignalBlocker blocker(ui->lvCustomKeyValue);
        ui->lvCustomKeyValue->clear();
    }
    ShowCustomContent(content);
}

void TSettingsTabs::SaveCustomFile() const
{
    const TCustomContent content = GetCustomContent();
    // A non-empty list is always written. An empty one deletes an existing file only after an edit
    // this run, and a failed removal throws TError.
    if (content.Count() > 0) {
        TCustomManager::SaveToSingleFile(content);
        return;
    }
    QFile file(CustomFilePath());
    if (fCustomEdited && file.exists() && !file.remove())
        throw TError(QStringLiteral("The custom properties file %1 could not be removed: %2")
                         .arg(file.fileName(), file.errorString()));
}

void TSettingsTabs::ShowSettingsTab(int index)
{
    // The preview page is set from whichever tab ends up current, so it snaps back when the
    // requested tab is hidden.
    if (ui->pgcSetting->isTabVisible(index))
        ui->pgcSetting->setCurrentIndex(index);
    ui->nbPagePreview->setPage(PageOfTab(ui->pgcSetting->currentIndex()));
}

void TSettingsTabs::ArrangePreviewButtons()
{
    const TUser &settings = UserSettings();
    ui->pgcSetting->setTabVisible(kAuthorTab, settings.showAuthor);
    ui->pgcSetting->setTabVisible(kBlogTab, settings.showBlog);
    ui->pgcSetting->setTabVisible(kContactTab, settings.showContact);
    UpdatePreview();
}

void TSettingsTabs::LoadBlogPreview()
{
    const QString address = ui->edtBlogUrl->text().trimmed();
    // Anything but an http or https address with a host clears the blog preview.
    fBlogPreview = IsWebAddress(address) ? address : QString();
    UpdatePreview();
}

void TSettingsTabs::SelCoverImage()
{
    QFileDialog dialog(this, tr("Cover picture"), QFileInfo(ui->edtCoverImage->text()).path(),
                       kCoverFilter);
    dialog.setObjectName(QStringLiteral("dlgSelCoverImage"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Setting the text fires the cover binding's Store and the picture reload.
    ui->edtCoverImage->setText(dialog.selectedFiles().constFirst());
}

// Rebuilds the whole preview content on each call. The blog address comes from fBlogPreview rather
// than the settings, so it lags until editing of the blog field ends. The custom rows are read
// straight from the list.
void TSettingsTabs::UpdatePreview()
{
    const TUser &settings = UserSettings();
    TPreviewContent content;
    content.cover = fCover;
    content.showAuthor = settings.showAuthor;
    content.showBlog = settings.showBlog;
    content.showContact = settings.showContact;
    content.start = ReaderText(settings, QStringLiteral("start"));
    content.home = ReaderText(settings, QStringLiteral("cover"));
    content.author = ReaderText(settings, QStringLiteral("author"));
    content.blog = ReaderText(settings, QStringLiteral("blog"));
    content.contact = ReaderText(settings, QStringLiteral("contact"));
    content.website = ReaderText(settings, QStringLiteral("website"));
    content.description = ReaderText(settings, QStringLiteral("description"));
    content.returnText = ReaderText(settings, QStringLiteral("return"));
    content.authorName = settings.author;
    content.websiteAddress = settings.website;
    content.descriptionMarkup = settings.description;
    content.blogAddress = fBlogPreview;
    content.contactEmail = settings.contact_email;
    content.custom = GetCustomContent().customList();
    ui->nbPagePreview->setContent(content);
}
