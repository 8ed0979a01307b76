#include "publish/pagecheck.h"

#include "acquire/pdflib.h"
#include "persist/messagetable.h"
#include "toolchain/apperror.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>

namespace {

const int kPictureUnusableEntry = 143;
const int kPdfUnusableEntry = 144;

// The JPEG decoder fills a cut-off picture up with grey and only warns; a
// complete file ends with the end-of-picture marker, at most followed by a
// little padding.
bool JpegIsComplete(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 tail = 4096;
    file.seek(qMax<qint64>(0, file.size() - tail));
    return file.read(tail).contains("\xFF\xD9");
}

// Decoding at a small size reads every byte of the file, so a damaged
// picture is found, without the cost of the full size.
bool PictureDecodes(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0)
        return false;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return false;
    if (reader.format() == "jpeg" && !JpegIsComplete(path))
        return false;
    reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return !reader.read().isNull();
}

} // namespace

QString PictureUnusableMessage(int page, const QString &picture)
{
    return FormatMessageOr(kPictureUnusableEntry, {page, picture},
                           QStringLiteral("Page %d cannot be used: the picture %s is missing, "
                                          "empty or damaged.\nPlease replace the page or its "
                                          "picture and build again."));
}

void CheckPages(const TImageInfoList &pages)
{
    QHash<QString, int> pageCounts;
    for (int p = 0; p < pages.size(); ++p) {
        const TImageInfo &page = *pages.at(p);
        if (page.resourceType() == irt_Image) {
            if (!PictureDecodes(page.resourceImage()))
                throw TError(PictureUnusableMessage(p + 1, page.resourceImage()));
            continue;
        }
        const QString pdf = page.resourceFile();
        auto known = pageCounts.constFind(pdf);
        if (known == pageCounts.constEnd())
            known = pageCounts.insert(pdf, QFileInfo(pdf).isFile() ? PDF_GetPageCount(pdf) : -1);
        if (page.resourceIndex() < 0 || page.resourceIndex() >= known.value())
            throw TError(FormatMessageOr(
                kPdfUnusableEntry, {p + 1, pdf, page.resourceIndex() + 1},
                QStringLiteral("Page %d cannot be used: the PDF file %s cannot be opened, is "
                               "protected by a password or has no page %d.\nPlease replace the "
                               "page or its PDF file and build again.")));
    }
}
