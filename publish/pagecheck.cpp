#include "publish/pagecheck.h"

#include "acquire/pdflib.h"
#include "persist/messagetable.h"
#include "toolchain/apperror.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

const int kPictureUnusableEntry = 143;
const int kPdfUnusableEntry = 144;

// The JPEG decoder turns damaged or missing data into grey and only warns,
// so decoding proves nothing more than the header does; a complete file
// ends with the end-of-picture marker, at most followed by a little padding.
bool JpegIsComplete(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 tail = 4096;
    file.seek(qMax<qint64>(0, file.size() - tail));
    return file.read(tail).contains("\xFF\xD9");
}

// A picture the app can show: its header names a size, and a JPEG is
// complete while any other format decodes (at a small size where the
// format allows it).
bool PictureIsUsable(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0)
        return false;
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return false;
    if (reader.format() == "jpeg")
        return JpegIsComplete(path);
    reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return !reader.read().isNull();
}

// Every picture page's picture looked at, at once on every core; true for
// pages that are not picture pages.
std::vector<char> CheckPictures(const TImageInfoList &pages)
{
    std::vector<char> usable(size_t(pages.size()), 1);
    std::atomic<qsizetype> next{0};
    const auto work = [&pages, &usable, &next] {
        for (qsizetype i = next++; i < pages.size(); i = next++) {
            if (pages[i]->resourceType() == irt_Image)
                usable[size_t(i)] = PictureIsUsable(pages[i]->resourceImage());
        }
    };
    QThreadPool pool;
    const int helpers = int(std::min<qsizetype>(QThread::idealThreadCount(), pages.size())) - 1;
    for (int i = 0; i < helpers; ++i)
        pool.start(work);
    work();
    pool.waitForDone();
    return usable;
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
    const std::vector<char> usable = CheckPictures(pages);
    QHash<QString, int> pageCounts;
    for (int p = 0; p < pages.size(); ++p) {
        const TImageInfo &page = *pages.at(p);
        if (page.resourceType() == irt_Image) {
            if (!usable[size_t(p)])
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
