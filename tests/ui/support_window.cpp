/*
 * Fills a main window's page list directly from the program's page pool, without opening files, by
 * putting new page records into the pool and then listing the whole pool.
 */
#include "support_window.h"

#include "model/imageinfopool.h"
#include "ui/mainwindow.h"
#include "ui/pagelistpanel.h"

void AddPages(TfrmMain &window, int count, const QString &image)
{
    TImageInfoPool *pool = GetImageInfoPool();
    for (int i = 0; i < count; ++i) {
        auto *page = new TImageInfo;
        page->setResourceImage(image.isEmpty() ? QString("/pages/p%1.png").arg(i) : image);
        pool->put(page);
    }
    // The whole pool is listed, so pages put there by earlier calls appear as well.
    window.pageList()->setPages(pool->list());
}
