/*
 * Implements the three page sources. The file and folder sources ask through standard dialogs and
 * keep or list only pictures. The PDF source runs the translating dialog modally and copies its
 * outcome into its public fields, which callers read after LoadPages returns.
 */
#include "ui/imagesource.h"

#include "acquire/imagesource.h"
#include "persist/user.h"
#include "toolchain/fileutils.h"
#include "ui/browsefolder.h"
#include "ui/translating.h"

#include <QFileDialog>
#include <QFileInfo>

QStringList TImageFromFile::LoadImages(QWidget *parent)
{
    TUser &settings = UserSettings();
    const QStringList chosen = QFileDialog::getOpenFileNames(
        parent, QObject::tr("Add image files"), QFileInfo(settings.loadImagePath).absolutePath(),
        QObject::tr("Android Image files(*.png *.jpg *.gif *.bmp);;PNG files(*.png);;"
                    "JPEG files(*.jpg);;GIF files(*.gif);;Bitmap files(*.bmp)"));
    QStringList images;
    for (const QString &path : chosen) {
        // Every chosen path is stored, not only the kept pictures, so the next dialog opens in the
        // folder of the last pick.
        settings.loadImagePath = path;
        // Files that fail IsImageFile are dropped without a message, so the result can be shorter
        // than the choice.
        if (IsImageFile(path))
            images << path;
    }
    return images;
}

QStringList TImageFromFolder::LoadImages(QWidget *parent)
{
    QString folder;
    if (!BrowseForFolder(parent, QObject::tr("Add images from folder"), QString(), folder))
        return {};
    return ListFolderImages(folder);
}

QList<TPdfPage> TImageFromPDF::LoadPages(QWidget *parent)
{
    // The progress dialog does the rendering. exec returns when it finishes or is cancelled, and
    // its fields then hold the result.
    TfrmTranslating progress(parent);
    progress.pdfFile = pdfFile;
    progress.exec();
    pdfFile = progress.pdfFile;
    storage = progress.storage;
    cancelled = progress.cancelled;
    error = progress.error;
    return progress.imageList;
}

QStringList TImageFromPDF::LoadImages(QWidget *parent)
{
    QStringList images;
    for (const TPdfPage &page : LoadPages(parent))
        images << page.image;
    return images;
}
