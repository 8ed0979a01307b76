#pragma once

#include "model/coverconfig.h"
#include "model/customcontent.h"
#include "ui/phonepreview.h"

#include <QWidget>
#include <memory>

class QAction;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
struct TSettingBinding;

namespace Ui {
class TSettingsTabs;
}

// The "Cover setting" tab: the magazine's cover, author, blog, contact,
// reader strings and custom properties beside a phone preview of the app.
// Every control writes its settings field as it changes; the custom list
// view is the store of the custom properties while the program runs.
class TSettingsTabs : public QWidget
{
    Q_OBJECT

public:
    // Settings tab indexes.
    enum
    {
        kBasicTab,
        kInternationalTab,
        kAuthorTab,
        kBlogTab,
        kContactTab
    };
    static constexpr int kMaxCustomRows = 20;

    explicit TSettingsTabs(QWidget *parent = nullptr);
    ~TSettingsTabs() override;

    // The close button runs the action.
    void setCloseAction(QAction *closeConfig);

    // Shows the settings object in the tabs; with readCustomFile the rows of
    // the custom-properties file are appended to the custom list first.
    void ShowCoverSettings(bool readCustomFile);
    // Refills the reader-string lists and the preview captions from the
    // settings object.
    void ShowReaderStrings();

    // The reader configuration for a build: the settings and the custom list.
    TCoverConfig BuildCoverConfig() const;

    // A copy of the custom list, top to bottom.
    TCustomContent GetCustomContent() const;
    // Appends one row per pair.
    void ShowCustomContent(const TCustomContent &content);
    // Replaces the rows.
    void setCustomContent(const TCustomContent &content);
    // Writes the custom list to the custom-properties file. A list the user
    // emptied removes the file, so deleted properties do not come back at
    // the next start; a list that was never touched leaves the file alone.
    void SaveCustomFile() const;

    // Shows the hidden settings tab index and the matching preview screen.
    void ShowSettingsTab(int index);

    void ArrangePreviewButtons();
    void UpdateCustomButtons();
    void DeleteCustomRow();
    void SwapCustomRows(int a, int b);

    TPhonePreview *preview() const;

signals:
    // The user changed a setting or the custom list: the magazine has
    // unsaved changes.
    void settingsEdited();
    // The custom list changed: the command state may follow.
    void customContentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BindControls();
    void BindReaderList(QTreeWidget *list, QLineEdit *value);
    void BindCustomList();
    void ShowBinding(const TSettingBinding &binding);
    void Store(const TSettingBinding &binding, const QVariant &shown);
    void ShowTickedTabs();
    void UpdatePreview();
    void LoadBlogPreview();
    void SelCoverImage();
    void CustomEdited();
    QTreeWidgetItem *SelectedCustomRow() const;

    std::unique_ptr<Ui::TSettingsTabs> ui;
    QImage fCover;
    QString fCoverFile;
    // The blog address the preview shows, set when the edit ends.
    QString fBlogPreview;
    bool fCustomEdited = false;
};
