#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmSetAndroidSDK;
}

// The Android SDK folder, with what the build and device testing find in it.
class TfrmSetAndroidSDK : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("LanguageUnit", "uFrmSetAndroidSDK")

public:
    explicit TfrmSetAndroidSDK(QWidget *parent = nullptr);
    ~TfrmSetAndroidSDK() override;

    // The SDK's tools the program uses, each named with its path or as missing.
    static QString FoundTools(const QString &sdkRoot);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edtSdkPathChange();
    void btnBrowseClick();
    void btnOKClick();

    std::unique_ptr<Ui::TfrmSetAndroidSDK> ui;
};
