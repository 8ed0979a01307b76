// The language-file readers on any file: the message table's INI reader and
// the per-form assignments, applied to a small form. A value that does not
// fit its property throws TError; nothing else may go wrong.
#include "fuzzinput.h"

#include "persist/inifile.h"
#include "persist/language.h"
#include "persist/messagetable.h"
#include "toolchain/apperror.h"

#include <QObject>
#include <QRect>
#include <QRegularExpression>
#include <QStringListModel>

namespace {

// Stands for a window and its controls: the kinds of properties the
// language files assign.
class TFuzzForm : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString toolTip MEMBER toolTip)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QStringList lines MEMBER lines)
    Q_PROPERTY(QRect geometry MEMBER geometry)
    Q_PROPERTY(int minimumWidth MEMBER minimumWidth)
    Q_PROPERTY(int minimumHeight MEMBER minimumHeight)
    Q_PROPERTY(qlonglong tag MEMBER tag)
    Q_PROPERTY(bool checked MEMBER checked)
    Q_PROPERTY(double value MEMBER value)
    Q_PROPERTY(QObject *buddy MEMBER buddy)

public:
    using QObject::QObject;

    QString text, toolTip, title;
    QStringList lines;
    QRect geometry;
    int minimumWidth = 0, minimumHeight = 0;
    qlonglong tag = 0;
    bool checked = false;
    double value = 0;
    QObject *buddy = nullptr;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzinput::WriteInput(QStringLiteral("English.lng"), data, size);
    ClearMessageTable();
    LoadMessageTable(kMessageTableSize - 1, path, QStringLiteral("Strings"));
    for (int entry = 0; entry < kMessageTableSize; ++entry)
        FormatMessage(entry, {QStringLiteral("a"), 1});

    TFuzzForm form;
    form.setObjectName(QStringLiteral("frmMain"));
    auto *button = new TFuzzForm(&form);
    button->setObjectName(QStringLiteral("btnNext"));
    auto *list = new QObject(&form);
    list->setObjectName(QStringLiteral("lvPages"));
    new QStringListModel(list);
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines =
        DecodeTextFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))
            .split(lineEnd);
    try {
        ApplyFormLanguage(&form, lines);
    } catch (const TError &) {
    }
    return 0;
}

#include "fuzz_language.moc"
