#pragma once

#include <QString>
#include <QVector>

// One code-file record of an app template.
struct TClassesInfo
{
    int INFO_INDEX = 0;
    QString INFO_MD5;  // expected MD5 digest, 32 lower-case hexadecimal digits
    QString INFO_FILE; // the enciphered code file, relative to the template folder
};

using TClassesInfoList = QVector<TClassesInfo>;

// An app template below the program's "Resources/" folder: a compiled app
// without its assets, whose code file is stored enciphered. The descriptor
// checks the code file, copies the template into a staging folder and
// deciphers the code file there into "classes.dex". It also knows where the
// compiled manifest keeps the strings and the version code the build rewrites.
class TAppResource
{
public:
    explicit TAppResource(const QString &folder);
    virtual ~TAppResource() = default;

    // The template folder, with a trailing separator.
    QString getRootPath() const;

    // A fresh staging folder name: the template folder's name followed by
    // ten random digits from 1 to 8.
    QString BookFolder() const;

    // True when the code file of the record with that index exists and has
    // the expected digest.
    bool ValidateClasses(int index) const;

    // Copies the template into destPath (which ends with a separator) and
    // deciphers the code file into destPath + "classes.dex". False at the
    // first step that fails, with the file and the reason in failure when
    // given; what was copied before stays.
    bool CopyResources(const QString &destPath, int index, QString *failure = nullptr) const;

    // Where the templates lie: the program folder's "Resources/" unless set
    // otherwise (tools and tests point it at another set of templates).
    void SetResourceRoot(const QString &root);
    QString ResourceRoot() const { return fResourceRoot; }

    int PackageIndex() const { return fPackageIndex; }
    int AppIndex() const { return fAppIndex; }
    int ShowIndex() const { return fShowIndex; }
    int VersionNameIndex() const { return fVersionNameIndex; }
    int VersionCodePosition() const { return fVersionCodePosition; }

    // The record with that index, or an empty record.
    TClassesInfo FindClasses(int index) const;

protected:
    QString fResourceRoot;
    QString fBookFolder;
    TClassesInfoList fClasses;
    qint32 fPackageIndex = 0;
    qint32 fAppIndex = 0;
    qint32 fShowIndex = 0;
    qint32 fVersionNameIndex = 0;
    qint32 fVersionCodePosition = 0;
};

// Writes target as source deciphered with the program's template key; false
// when the source is missing or any read or write fails.
bool DecipherCodeFile(const QString &source, const QString &target);
