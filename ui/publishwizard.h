#pragma once

#include "publish/keytool.h"
#include "publish/publishvalidation.h"

#include <QDialog>
#include <QVariantList>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QThread;
class TImageInfoPool;
struct TCoverConfig;

namespace Ui {
class TfrmPublish;
}

// The wizard that collects what a build needs (icons, signing key, the
// app's identity and destination), builds the app on a worker thread and
// ends on a result page. The rules of each page are TPublishValidation's;
// the window only shows their verdict.
class TfrmPublish : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("LanguageUnit", "uFrmPublish")

public:
    // The pages of nbPublish, in order.
    enum TPage
    {
        pgSetIcon,
        pgSelectKeystore,
        pgSelectKey,
        pgNewKey,
        pgCreateAndSign,
        pgSignResult
    };

    explicit TfrmPublish(QWidget *parent = nullptr);
    ~TfrmPublish() override;

    // The pages to build and the reader configuration; neither is owned.
    void setImages(TImageInfoPool *images) { FimagePool = images; }
    void setCover(TCoverConfig *cover) { FcoverConfig = cover; }
    // The magazine's project file, which the build must not overwrite.
    void setProjectFile(const QString &path) { fProjectFile = path; }

    // True once an app was built; the settings then keep what the wizard
    // stored in them. Otherwise closing the wizard restores them.
    bool built() const { return fBuilt; }
    bool building() const { return fBuildThread != nullptr; }

    void btnNextClick();
    void btnBackClick();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void ConnectControls();
    void Refresh();
    TVerdict PageVerdict(int page) const;
    TIconInput IconInput() const;
    TIdentityInput IdentityInput() const;
    void ShowPage(int page);
    void SetButtonsEnabled(bool enabled);

    void NextFromIcons();
    void NextFromStore();
    void NextFromKey();
    void NextFromNewKey();
    void NextFromIdentity();
    void KeepKey(const QString &store, const QString &storePass, const QString &key,
                 const QString &keyPass);
    void StartBuild(int bookType, const QString &publishId);
    void ShowBuildStep(int step);
    void BuildFinished(const QString &error);

    void StoreChoiceClicked();
    void IconChanged(QLineEdit *box, QLabel *preview, QPushButton *defaultButton,
                     const QString &defaultPath);
    void BrowseIcon(QLineEdit *box);
    void ShowPasswords(bool shown);
    void MagazineNameChanged(const QString &name);
    void PackageFormatChanged();
    QString DestinationSuffix() const;

    std::unique_ptr<Ui::TfrmPublish> ui;
    TKeyTool fKeytool;
    QString fStoreName;
    QString fStorePass;
    QString fKeyName;
    QString fKeyPass;
    QString fDefaultApplication;
    QString fDefaultLoading;
    QString fDefaultThumbnail;
    TImageInfoPool *FimagePool = nullptr;
    TCoverConfig *FcoverConfig = nullptr;
    QString fProjectFile;

    // The settings as they were before the wizard stored anything in them.
    QVariantList fSettingsBefore;
    bool fCreatedNewStore = false;
    bool fShown = false;
    bool fBuilt = false;
    bool fCancelled = false;
    QThread *fBuildThread = nullptr;
};
