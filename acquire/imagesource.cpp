#include "acquire/imagesource.h"

#include "toolchain/fileutils.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

// Runs of digits compare by their value, everything else without regard to
// case. Done by hand: the collator's numeric mode depends on the locale
// backend and is missing under the C locale.
int NaturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            QStringView numberA = QStringView(a).mid(i, endA - i);
            QStringView numberB = QStringView(b).mid(j, endB - j);
            while (numberA.size() > 1 && numberA.front() == u'0')
                numberA = numberA.mid(1);
            while (numberB.size() > 1 && numberB.front() == u'0')
                numberB = numberB.mid(1);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size() ? -1 : 1;
            if (const int order = numberA.compare(numberB))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        const QChar left = a.at(i).toCaseFolded();
        const QChar right = b.at(j).toCaseFolded();
        if (left != right)
            return left < right ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b);
}

} // namespace

void NaturalSort(QStringList &paths)
{
    std::stable_sort(paths.begin(), paths.end(),
                     [](const QString &a, const QString &b) { return NaturalCompare(a, b) < 0; });
}

QStringList ListFolderImages(const QString &folder)
{
    QStringList images;
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort))
        if (IsPageImageFile(entry.fileName()))
            images << entry.absoluteFilePath();
    NaturalSort(images);
    return images;
}

QStringList DroppedPageImages(const QStringList &paths)
{
    QStringList images;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir())
            images += ListFolderImages(path);
        else if (info.isFile() && IsPageImageFile(path))
            images << info.absoluteFilePath();
    }
    return images;
}
