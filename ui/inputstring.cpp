/*
 * The single-line input dialog. The caller sets the public fields, and showEvent builds the
 * captions and key filter from them. Each edit copies the text back into value. InputString wraps
 * these steps in one modal call.
 */
#include "ui/inputstring.h"

#include "ui/formlanguage.h"
#include "ui/glyphs.h"
#include "ui/keyfilters.h"
#include "ui_inputstring.h"

TfrmInputString::TfrmInputString(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmInputString>())
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->imgHint->setPixmap(HintGlyph(22));
    ui->btnCancel->setAutoDefault(false);
    connect(ui->edtString, &QLineEdit::textChanged, this, &TfrmInputString::edtStringChange);
    LoadWindowLanguage(this);
}

TfrmInputString::~TfrmInputString() = default;

void TfrmInputString::showEvent(QShowEvent *event)
{
    const QString lower = showcaption.toLower();
    // The captions are built at show time because the fields are set after construction. For
    // example, the caption "Name" gives the title "Input name" and the hint "Name:".
    setWindowTitle(QStringLiteral("Input %1").arg(lower));
    ui->pgcInputString->setTabText(0, windowTitle());
    ui->lblHint->setText(QStringLiteral("%1:").arg(showcaption));
    ui->lblHint2->setText(
        Exists ? QStringLiteral("%1 exists,please input another %2").arg(showcaption, lower)
               : QStringLiteral("Please input the %1").arg(lower));
    switch (StringType) {
    case stInteger:
        FilterWholeNumberKey(ui->edtString);
        break;
    case stFloat:
        FilterDecimalKey(ui->edtString);
        break;
    case stFile:
        FilterFileNameKey(ui->edtString);
        break;
    case stDirectory:
        FilterFolderNameKey(ui->edtString);
        break;
    case stString:
        // Plain strings take no validator, so any character is allowed.
        ui->edtString->setValidator(nullptr);
        break;
    }
    const QString initial = value;
    ui->edtString->setText(initial);
    fInitialValue = initial;
    // setText above already ran edtStringChange against the previous fInitialValue, so OK is set
    // again here. It starts enabled, and edits turn it off only while the text equals the starting
    // value.
    ui->btnOK->setEnabled(true);
    ui->edtString->setFocus();
    QDialog::showEvent(event);
}

void TfrmInputString::edtStringChange(const QString &text)
{
    value = text;
    ui->btnOK->setEnabled(text != fInitialValue);
}

QString InputString(QWidget *parent, const QString &caption, const QString &value,
                    TStringType stringType, bool exists)
{
    TfrmInputString dialog(parent);
    dialog.showcaption = caption;
    dialog.value = value;
    dialog.StringType = stringType;
    dialog.Exists = exists;
    // Cancel gives empty text, the same result as accepting an empty box.
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.value;
}
