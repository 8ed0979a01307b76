#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmInputString;
}

// Which filter the input box uses.
enum TStringType
{
    stString,
    stInteger,
    stFloat,
    stFile,
    stDirectory
};

// A single-line input dialog: asks for one value, named by its caption name.
class TfrmInputString : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("LanguageUnit", "uFrmInputString")

public:
    explicit TfrmInputString(QWidget *parent = nullptr);
    ~TfrmInputString() override;

    // The name of what is asked for, as the caller words it.
    QString showcaption;
    // The text the box starts with; after the dialog, the text entered.
    QString value;
    TStringType StringType = stString;
    // The dialog is shown again because the previous value already exists.
    bool Exists = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edtStringChange(const QString &text);

    std::unique_ptr<Ui::TfrmInputString> ui;
    QString fInitialValue;
};

// Shows the dialog modally; the entered text, or empty text on Cancel.
QString InputString(QWidget *parent, const QString &caption, const QString &value,
                    TStringType stringType = stString, bool exists = false);
