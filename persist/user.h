#pragma once

#include <QObject>
#include <QString>

// The per-user settings and, at the same time, the live description of the
// magazine being edited. The properties are the file's schema: the settings
// file holds one element per property, in declaration order.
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

public:
    // basePath is the settings file's path without extension; the file is
    // basePath + ".xml", its legacy form basePath + ".ini".
    explicit TUser(const QString &basePath = QString());

    // Reads the settings file, or the legacy file when there is none.
    // Throws TError when the settings file exists but cannot be parsed.
    void LoadConfigs();
    // Reads the legacy INI file when it exists; flags are not read from it.
    void LoadConfigs_old();
    // Writes the settings file. Throws TError when it cannot be written.
    void SaveConfigs() const;

    // Every property back at its default.
    void ResetToDefaults();

    const QString &configFilePath() const { return FUserConfigFilePath_xml; }

    QString loadProjectFile;
    QString saveProjectFile;
    QString loadPackageFile;
    QString savePackageFile;
    QString keyStorePath;
    QString newKeyStorePath;
    QString apkPath;
    QString admobPublishId;
    QString packageName;
    QString loadImagePath;
    QString loadImageFolder;
    QString loadPDFPath;
    QString ApplicationName;
    int VersionCode = 1;
    QString VersionName;
    QString PackagePrefix;
    int magazineType = 0;
    int qualityType = 1;
    int qualityValue = 96;
    int clearCache = 0;
    int pdfStorage = 0;
    QString gsPath;
    QString applicationIcon;
    QString loadingIcon;
    QString thumbnailIcon;
    int createThumbnail = 0;
    QString imageAudioFile;
    QString androidSdk;
    QString coverPath;
    bool lockOrientation = false;
    int orientationType = 0;
    bool needAudio = false;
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
    QString description;
    QString blog_url;
    QString contact_email;
    bool showAuthor = true;
    bool showBlog = false;
    bool showContact = false;
    int gsPathType = 0;
    bool addCover = true;
    int textDirection = 0;
    QString embeddedImagePath;
    QString embeddedAudioPath;
    QString embeddedVideoPath;
    QString runAppPath;
    QString embeddedGifPath;

private:
    QString FUserConfigFilePath_xml;
    QString FUserConfigFilePath_ini;
};

// The program's one settings object.
TUser &UserSettings();

// Creates the settings object on basePath and loads it. A settings file that
// cannot be parsed does not stop the program: it is set aside beside the
// original name, the settings start at their defaults, and the returned text
// tells the user so. Empty text when all went well.
QString LoadUserSettings(const QString &basePath);
