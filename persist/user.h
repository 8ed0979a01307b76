#pragma once

#include <QObject>
#include <QString>

// Everything the program remembers from one run to the next, and the live
// settings of the magazine being edited: the settings tabs, the publish wizard
// and the project file read and write it directly. The properties are the
// schema of the settings file: it holds one element per property, in
// declaration order, named after it. Nothing is validated on assignment.
class TUser : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString loadProjectFile MEMBER loadProjectFile)
    Q_PROPERTY(QString saveProjectFile MEMBER saveProjectFile)
    Q_PROPERTY(QString loadPackageFile MEMBER loadPackageFile)
    Q_PROPERTY(QString savePackageFile MEMBER savePackageFile)
    Q_PROPERTY(QString keyStorePath MEMBER keyStorePath)
    Q_PROPERTY(QString newKeyStorePath MEMBER newKeyStorePath)
    Q_PROPERTY(QString apkPath MEMBER apkPath)
    Q_PROPERTY(QString admobPublishId MEMBER admobPublishId)
    Q_PROPERTY(QString packageName MEMBER packageName)
    Q_PROPERTY(QString loadImagePath MEMBER loadImagePath)
    Q_PROPERTY(QString loadImageFolder MEMBER loadImageFolder)
    Q_PROPERTY(QString loadPDFPath MEMBER loadPDFPath)
    Q_PROPERTY(QString ApplicationName MEMBER ApplicationName)
    Q_PROPERTY(int VersionCode MEMBER VersionCode)
    Q_PROPERTY(QString VersionName MEMBER VersionName)
    Q_PROPERTY(QString PackagePrefix MEMBER PackagePrefix)
    Q_PROPERTY(int magazineType MEMBER magazineType)
    Q_PROPERTY(int qualityType MEMBER qualityType)
    Q_PROPERTY(int qualityValue MEMBER qualityValue)
    Q_PROPERTY(int clearCache MEMBER clearCache)
    Q_PROPERTY(int pdfStorage MEMBER pdfStorage)
    Q_PROPERTY(QString gsPath MEMBER gsPath)
    Q_PROPERTY(QString applicationIcon MEMBER applicationIcon)
    Q_PROPERTY(QString loadingIcon MEMBER loadingIcon)
    Q_PROPERTY(QString thumbnailIcon MEMBER thumbnailIcon)
    Q_PROPERTY(int createThumbnail MEMBER createThumbnail)
    Q_PROPERTY(QString imageAudioFile MEMBER imageAudioFile)
    Q_PROPERTY(QString androidSdk MEMBER androidSdk)
    Q_PROPERTY(QString coverPath MEMBER coverPath)
    Q_PROPERTY(bool lockOrientation MEMBER lockOrientation)
    Q_PROPERTY(int orientationType MEMBER orientationType)
    Q_PROPERTY(bool needAudio MEMBER needAudio)
    Q_PROPERTY(QString in_Start MEMBER in_Start)
    Q_PROPERTY(QString in_Ok MEMBER in_Ok)
    Q_PROPERTY(QString in_Cancel MEMBER in_Cancel)
    Q_PROPERTY(QString in_Return MEMBER in_Return)
    Q_PROPERTY(QString in_Cover MEMBER in_Cover)
    Q_PROPERTY(QString in_Author MEMBER in_Author)
    Q_PROPERTY(QString in_Blog MEMBER in_Blog)
    Q_PROPERTY(QString in_Contact MEMBER in_Contact)
    Q_PROPERTY(QString in_Website MEMBER in_Website)
    Q_PROPERTY(QString in_Description MEMBER in_Description)
    Q_PROPERTY(QString in_Bookmark MEMBER in_Bookmark)
    Q_PROPERTY(QString in_AddBookmark MEMBER in_AddBookmark)
    Q_PROPERTY(QString in_FirstPage MEMBER in_FirstPage)
    Q_PROPERTY(QString in_LastPage MEMBER in_LastPage)
    Q_PROPERTY(QString in_BitmapOOM MEMBER in_BitmapOOM)
    Q_PROPERTY(QString in_NextNotReady MEMBER in_NextNotReady)
    Q_PROPERTY(QString in_Error MEMBER in_Error)
    Q_PROPERTY(QString in_InputNumber MEMBER in_InputNumber)
    Q_PROPERTY(QString in_NoSDCard MEMBER in_NoSDCard)
    Q_PROPERTY(QString in_NoNumber MEMBER in_NoNumber)
    Q_PROPERTY(QString in_DelBookMark MEMBER in_DelBookMark)
    Q_PROPERTY(QString in_NeedTitle MEMBER in_NeedTitle)
    Q_PROPERTY(QString author MEMBER author)
    Q_PROPERTY(QString website MEMBER website)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString blog_url MEMBER blog_url)
    Q_PROPERTY(QString contact_email MEMBER contact_email)
    Q_PROPERTY(bool showAuthor MEMBER showAuthor)
    Q_PROPERTY(bool showBlog MEMBER showBlog)
    Q_PROPERTY(bool showContact MEMBER showContact)
    Q_PROPERTY(int gsPathType MEMBER gsPathType)
    Q_PROPERTY(bool addCover MEMBER addCover)
    Q_PROPERTY(int textDirection MEMBER textDirection)
    Q_PROPERTY(QString embeddedImagePath MEMBER embeddedImagePath)
    Q_PROPERTY(QString embeddedAudioPath MEMBER embeddedAudioPath)
    Q_PROPERTY(QString embeddedVideoPath MEMBER embeddedVideoPath)
    Q_PROPERTY(QString runAppPath MEMBER runAppPath)
    Q_PROPERTY(QString embeddedGifPath MEMBER embeddedGifPath)
    Q_PROPERTY(int pdfRenderer MEMBER pdfRenderer)

public:
    // basePath is the settings file's path without extension: the file is
    // basePath + ".xml", its legacy form basePath + ".ini". Without a base
    // path the object is bound to no file: loading and saving do nothing.
    explicit TUser(const QString &basePath = QString(), QObject *parent = nullptr);

    // Every property back at its default.
    void ResetToDefaults();
    // Every property back at its default, and the settings file at basePath.
    void Reset(const QString &basePath);

    // Reads the settings file, or the legacy file when there is none. A file
    // that cannot be read leaves the settings as they are and is moved aside;
    // the result is then the text that tells the user so, otherwise empty.
    QString LoadConfigs();
    // Reads integers and strings of the legacy INI file when it exists.
    void LoadConfigs_old();
    // Writes the settings file. Throws TError when it cannot be written, also
    // when its folder is missing: the program creates that folder at start.
    void SaveConfigs() const;

    const QString &configFilePath() const { return fUserConfigFilePath_xml; }
    const QString &legacyConfigFilePath() const { return fUserConfigFilePath_ini; }

    // Project file last opened; its folder starts the open dialog.
    QString loadProjectFile;
    // Project file last chosen in the save dialog.
    QString saveProjectFile;
    // Package file last imported.
    QString loadPackageFile;
    // Package file last exported.
    QString savePackageFile;
    // Key store used for signing.
    QString keyStorePath;
    // Location proposed for a new key store.
    QString newKeyStorePath;
    // Output path of the app file.
    QString apkPath;
    // Publisher id for the template with advertising.
    QString admobPublishId;
    // Last part of the app's package name.
    QString packageName;
    // Image file last added as a page.
    QString loadImagePath;
    // Folder the folder import starts in.
    QString loadImageFolder;
    // PDF file last chosen.
    QString loadPDFPath;
    // Name of the magazine and of the app.
    QString ApplicationName;
    // Version number of the app.
    int VersionCode = 1;
    // Version text of the app.
    QString VersionName;
    // First part of the app's package name.
    QString PackagePrefix;
    // App template: 0 plain, 1 with advertising.
    int magazineType = 0;
    // PDF quality preset: 0 low, 1 normal, 2 high, 3 custom.
    int qualityType = 1;
    // PDF rendering resolution in dots per inch.
    int qualityValue = 96;
    // 1: render a PDF afresh instead of using its page cache.
    int clearCache = 0;
    // 0: the app keeps the PDF; 1: the app keeps the pages as pictures.
    int pdfStorage = 0;
    // Ghostscript folder chosen by the user.
    QString gsPath;
    // Picture for the app's launcher icon.
    QString applicationIcon;
    // Picture shown while the app starts.
    QString loadingIcon;
    // Picture for the app's thumbnail icon.
    QString thumbnailIcon;
    // Thumbnails: 0 made from the pages, 1 the thumbnail icon, 2 none.
    int createThumbnail = 0;
    // Audio file last chosen for a page.
    QString imageAudioFile;
    // Android SDK folder.
    QString androidSdk;
    // Cover picture.
    QString coverPath;
    bool lockOrientation = false;
    int orientationType = 0;
    bool needAudio = false;
    // Interface strings of the generated reader app, in the reader's language.
    QString in_Start;
    QString in_Ok;
    QString in_Cancel;
    QString in_Return;
    QString in_Cover;
    QString in_Author;
    QString in_Blog;
    QString in_Contact;
    QString in_Website;
    QString in_Description;
    QString in_Bookmark;
    QString in_AddBookmark;
    QString in_FirstPage;
    QString in_LastPage;
    QString in_BitmapOOM;
    QString in_NextNotReady;
    QString in_Error;
    QString in_InputNumber;
    QString in_NoSDCard;
    QString in_NoNumber;
    QString in_DelBookMark;
    QString in_NeedTitle;
    QString author;
    QString website;
    // One line, "<br>" for each line break.
    QString description;
    QString blog_url;
    QString contact_email;
    bool showAuthor = true;
    bool showBlog = false;
    bool showContact = false;
    // 0: find Ghostscript automatically; otherwise use gsPath.
    int gsPathType = 0;
    bool addCover = true;
    // Reading direction of the app: 0 left to right, 1 right to left.
    int textDirection = 0;
    // File last chosen for a picture object.
    QString embeddedImagePath;
    // File last chosen for an audio object.
    QString embeddedAudioPath;
    // File last chosen for a video object.
    QString embeddedVideoPath;
    // App file last chosen to run on a device.
    QString runAppPath;
    // File last chosen for a GIF object.
    QString embeddedGifPath;
    // What renders PDF pages: 0 Ghostscript, 1 the built-in renderer.
    int pdfRenderer = 1;

private:
    void BindToFile(const QString &basePath);

    QString fUserConfigFilePath_xml;
    QString fUserConfigFilePath_ini;
};

// The program's one settings object. Until LoadUserSettings binds it to the
// settings file at start-up it holds the defaults and is bound to no file.
TUser &UserSettings();

// Resets the program's settings object to its defaults for basePath and loads
// it. Returns the text to show the user when the settings file could not be
// read, otherwise empty text.
QString LoadUserSettings(const QString &basePath);
