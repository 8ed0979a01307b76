#include "ui/imagesource.h"

#include "acquire/imagesource.h"
#include "persist/user.h"
#include "toolchain/fileutils.h"
#include "ui/browsefolder.h"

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
        settings.loadImagePath = path;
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
