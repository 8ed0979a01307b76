#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class TEmbeddedInfo;
class TPageEditor;

// The property panel `pnlProperty` beside the preview: position and size of
// the first selected object and, on the notebook page of its kind, the
// fields of its record. Each edit is one undoable step of the page editor.
class TPropertyPanel : public QWidget
{
    Q_OBJECT

public:
    enum TPage
    {
        pg_Default,
        pg_Link,
        pg_Text,
        pg_Image,
        pg_Audio,
        pg_Video,
        pg_Gif
    };

    explicit TPropertyPanel(QWidget *parent = nullptr);
    void setEditor(TPageEditor *editor);

    void ShowObjectProperties(int handle);
    void EnablePositionEditors(bool enabled);
    int currentPage() const;
    // The colour dialog, starting at the 0x00BBGGRR colour; the colour given
    // when the user cancels.
    quint32 PickColor(quint32 color);

    // Browse buttons of the four media kinds.
    void btnSelImagePathClick();
    void btnSelAudioFileClick();
    void btnSelVideoFileClick();
    void btnSelGifPathClick();

private:
    QLineEdit *AddLineEdit(QWidget *page, const QString &name, const QString &caption);
    QSpinBox *AddTransparency(QWidget *page, const QString &name);
    QToolButton *AddBrowse(QWidget *page, const QString &name, const QString &caption);
    // Runs `store` when the user leaves the box or presses Enter in it.
    void OnEditEnd(QLineEdit *edit, const std::function<void()> &store);
    // The first selected object's record when it is a T, or none.
    template <class T> T *Selected() const;
    // The first selected object's edit, named for undo.
    bool Edit(const QString &name, const std::function<void(TEmbeddedInfo &)> &edit);
    void StorePosition(QLineEdit *edit, int field);
    // A page number typed into the box, counted from 0 as stored; false
    // (after telling the user) when it is not a page number.
    bool ReadPageIndex(QLineEdit *edit, QString &stored);
    void StoreGifPath();
    void StoreLinkDest();
    void StoreClickDesc();
    void ShowClickControls();
    void ShowLinkControls();
    QString Browse(const QString &title, const QString &filter, QString &setting);
    void ShowSwatch(QToolButton *swatch, quint32 color);
    QWidget *NewPage(const QString &name);

    TPageEditor *fEditor = nullptr;
    bool fFilling = false;
    QStackedWidget *fNotebook;
    QList<QWidget *> fPositionEditors;
    QLineEdit *fPosition[4];
    // Link.
    QRadioButton *fLinkPage;
    QRadioButton *fLinkWeb;
    QLabel *fUrlLabel;
    QLineEdit *fUrl;
    QLabel *fPageIndexLabel;
    QLineEdit *fPageIndex;
    // Text.
    QComboBox *fFontName;
    QToolButton *fFontColor;
    QComboBox *fFontSize;
    QCheckBox *fBold;
    QCheckBox *fItalic;
    QCheckBox *fUnderline;
    QCheckBox *fFillBackground;
    QLabel *fBackgroundLabel;
    QToolButton *fBackgroundColor;
    QSpinBox *fTextTransparency;
    // Picture.
    QLineEdit *fImagePath;
    QSpinBox *fImageTransparency;
    QCheckBox *fClickEvent;
    QWidget *fClickGroup;
    QRadioButton *fClickPage;
    QRadioButton *fClickLink;
    QLabel *fImageAddressLabel;
    QLineEdit *fImageAddress;
    QLabel *fImageIndexLabel;
    QLineEdit *fImageIndex;
    // Audio and video.
    QLineEdit *fAudioPath;
    QCheckBox *fAudioFromNet;
    QToolButton *fSelAudio;
    QLineEdit *fVideoPath;
    QCheckBox *fVideoFromNet;
    QToolButton *fSelVideo;
    QLabel *fVideoExampleLabel;
    QLabel *fVideoExample;
    // GIF.
    QLineEdit *fGifPath;
    QSpinBox *fGifTransparency;
    QSpinBox *fGifInterval;
    QLabel *fExtracting;
};
