/*
 * Checks TImageInfo page records and TImageInfoPool, which either owns its records and frees them
 * on Clear or destruction, or only refers to them. GetImageInfoPool hands out one process-wide
 * owning pool, created on request and freed by FreeImageInfoPool. cleanup calls FreeImageInfoPool
 * after every slot, so each slot starts with an empty pool. NewPage gives each record one
 * destruction-counting link, so the counter equals the number of records freed. Further slots
 * check TImageInfo::Copy, the text of showValue, and that freeing a record halts its GIFs.
 */
#include "model/gifembeddedinfo.h"
#include "model/imageinfopool.h"

#include <QtTest>

namespace {

// A link that counts its own destruction: a record frees its objects, so this
// shows which records a pool freed.
class TTrackedLink : public TLinkEmbeddedInfo
{
public:
    explicit TTrackedLink(int *freed) : fFreed(freed) {}
    ~TTrackedLink() override { ++*fFreed; }

private:
    int *fFreed;
};

// Returns a raw pointer that the caller owns. Putting it into an owning pool hands it over;
// otherwise the caller must delete it.
TImageInfo *NewPage(const QString &name, int *freed)
{
    auto *page = new TImageInfo;
    page->setResourceImage(name + QStringLiteral(".jpg"));
    page->setResourceFile(name + QStringLiteral(".jpg"));
    page->embeddedInfos().Add(std::make_unique<TTrackedLink>(freed), et_Link);
    return page;
}

} // namespace

class TestImageInfo : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void processPoolOutlivesPageRemovalAndSnapshot();
    void processPoolIsCreatedOnceAndFreedWithRecords();
    void clearFreesOnlyOwnedRecords_data();
    void clearFreesOnlyOwnedRecords();
    void copyTakesPageDataAndAppendsObjects();
    void showValue_data();
    void showValue();
    void freeingRecordStopsItsGifs();
};

void TestImageInfo::cleanup()
{
    // Runs after every slot, so a failed slot cannot leave records in the process-wide pool.
    FreeImageInfoPool();
}

void TestImageInfo::processPoolOutlivesPageRemovalAndSnapshot()
{
    int freed = 0;
    TImageInfoPool *pool = GetImageInfoPool();
    QList<TImageInfo *> pageList;
    for (int i = 1; i <= 5; ++i) {
        TImageInfo *page = NewPage(QStringLiteral("page%1").arg(i), &freed);
        // The pool takes the record, while pageList only refers to it.
        pool->put(page);
        pageList.append(page);
    }

    // Removing pages from the page list drops only the references.
    pageList.removeAt(3);
    pageList.removeAt(1);
    QCOMPARE(pool->list().size(), 5);

    {
        // A referring snapshot lists page1, page3 and page5 in order, and neither Clear nor its
        // destruction frees anything, so freed stays 0.
        TImageInfoPool snapshot(TImageInfoPool::po_RefersOnly);
        for (TImageInfo *page : pageList)
            snapshot.put(page);
        QCOMPARE(snapshot.list(), pageList);
        QCOMPARE(snapshot.list().at(2)->resourceImage(), QStringLiteral("page5.jpg"));
        snapshot.Clear();
        QVERIFY(snapshot.list().isEmpty());
        // One record is left in the snapshot when it goes out of scope, to show that destruction
        // frees nothing either.
        snapshot.put(pageList.first());
    }

    QCOMPARE(freed, 0);
    QCOMPARE(pageList.at(1)->resourceFile(), QStringLiteral("page3.jpg"));
    QCOMPARE(pageList.at(1)->embeddedInfos().Count(), 1);

    // Clearing the process-wide pool frees every record, listed or not.
    pool->Clear();
    QCOMPARE(freed, 5);
    QVERIFY(GetImageInfoPool()->list().isEmpty());
}

void TestImageInfo::processPoolIsCreatedOnceAndFreedWithRecords()
{
    int freed = 0;
    TImageInfoPool *pool = GetImageInfoPool();
    QVERIFY(pool->ownsRecords());
    // Repeated requests return the same pool.
    QCOMPARE(GetImageInfoPool(), pool);
    pool->put(NewPage(QStringLiteral("a"), &freed));
    pool->put(NewPage(QStringLiteral("b"), &freed));

    FreeImageInfoPool();
    QCOMPARE(freed, 2);
    // A second call after the pool is gone does nothing harmful, and the next request gives a
    // fresh, empty pool.
    FreeImageInfoPool();
    QVERIFY(GetImageInfoPool()->list().isEmpty());
}

void TestImageInfo::clearFreesOnlyOwnedRecords_data()
{
    QTest::addColumn<bool>("owning");
    QTest::addColumn<bool>("byDestructor");
    QTest::newRow("owning, Clear") << true << false;
    QTest::newRow("owning, released") << true << true;
    QTest::newRow("referring, Clear") << false << false;
    QTest::newRow("referring, released") << false << true;
}

void TestImageInfo::clearFreesOnlyOwnedRecords()
{
    QFETCH(bool, owning);
    QFETCH(bool, byDestructor);
    int freed = 0;
    QList<TImageInfo *> records = {NewPage(QStringLiteral("x"), &freed),
                                   NewPage(QStringLiteral("y"), &freed)};
    {
        TImageInfoPool pool(owning ? TImageInfoPool::po_OwnsRecords
                                   : TImageInfoPool::po_RefersOnly);
        for (TImageInfo *record : records)
            pool.put(record);
        // Both kinds of pool ignore null. The duplicate of the first record is listed only by a
        // referring pool, which explains the expected sizes of 2 and 3.
        pool.put(nullptr);
        pool.put(records.first());
        // A snapshot may list a record twice; an owner must not, or it frees it twice.
        QCOMPARE(pool.list().size(), owning ? 2 : 3);
        if (!byDestructor) {
            pool.Clear();
            QVERIFY(pool.list().isEmpty());
        }
    }
    // An owning pool frees x and y once each, by Clear or by destruction. A referring pool frees
    // neither, so they are deleted here.
    QCOMPARE(freed, owning ? 2 : 0);
    if (!owning)
        qDeleteAll(records);
}

void TestImageInfo::copyTakesPageDataAndAppendsObjects()
{
    TImageInfo source;
    source.setResourceType(irt_Pdf);
    source.setResourceImage(QStringLiteral("cache/page3.jpg"));
    source.setResourceFile(QStringLiteral("docs/book.pdf"));
    source.setResourceIndex(2);
    source.setAudioFile(QStringLiteral("music.mp3"));
    source.setSearchText(QStringLiteral("first line\r\nsecond line"));
    source.setThumbnailPath(QStringLiteral("thumbnail1.png"));
    source.setFileInApk(QStringLiteral("pdffile1.pdf"));
    source.setAudioInApk(QStringLiteral("audio1.mp3"));
    auto text = std::make_unique<TTextEmbeddedInfo>();
    text->setText(QStringLiteral("copied"));
    source.embeddedInfos().Add(std::move(text), et_Text);
    auto gif = std::make_unique<TGifEmbeddedInfo>();
    gif->setInterval(55);
    source.embeddedInfos().Add(std::move(gif), et_Gif);

    TImageInfo copy;
    // The copy starts with its own audio file and a link. Copy takes the type, file, index and
    // search text; it leaves the image, thumbnail and the two Apk fields empty and keeps the
    // copy's own audio file. It appends new objects after the link and leaves the source's list
    // unchanged.
    copy.setAudioFile(QStringLiteral("kept.mp3"));
    auto own = std::make_unique<TLinkEmbeddedInfo>();
    own->setLinkDest(QStringLiteral("own"));
    copy.embeddedInfos().Add(std::move(own), et_Link);

    copy.Copy(source);

    QCOMPARE(copy.resourceType(), int(irt_Pdf));
    QCOMPARE(copy.resourceFile(), QStringLiteral("docs/book.pdf"));
    QCOMPARE(copy.resourceIndex(), 2);
    QCOMPARE(copy.searchText(), source.searchText());
    QVERIFY(copy.resourceImage().isEmpty());
    QCOMPARE(copy.audioFile(), QStringLiteral("kept.mp3"));
    QVERIFY(copy.thumbnailPath().isEmpty());
    QVERIFY(copy.fileInApk().isEmpty());
    QVERIFY(copy.audioInApk().isEmpty());

    const TEmbeddedInfos &objects = copy.embeddedInfos();
    QCOMPARE(objects.Count(), 3);
    QCOMPARE(static_cast<TLinkEmbeddedInfo *>(objects.getEmbeddedInfo(0))->linkDest(),
             QStringLiteral("own"));
    QCOMPARE(objects.getEmbeddedType(1), int(et_Text));
    QCOMPARE(static_cast<TTextEmbeddedInfo *>(objects.getEmbeddedInfo(1))->text(),
             QStringLiteral("copied"));
    QVERIFY(objects.getEmbeddedInfo(1) != source.embeddedInfos().getEmbeddedInfo(0));
    QCOMPARE(objects.getEmbeddedType(2), int(et_Gif));
    QCOMPARE(static_cast<TGifEmbeddedInfo *>(objects.getEmbeddedInfo(2))->interval(), 55);
    QCOMPARE(source.embeddedInfos().Count(), 2);
}

void TestImageInfo::showValue_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    // showValue prints "pdf" for any non-zero type and "image" for 0, then the file and index
    // exactly as set, with lines joined by "\n\r".
    QTest::newRow("pdf page") << 1 << "docs/book.pdf" << 4
                              << "resource type:pdf\n\rresource file:docs/book.pdf\n\r"
                                 "resource index:4";
    QTest::newRow("picture taken from a pdf")
        << 0 << "docs/book.pdf" << 3
        << "resource type:image\n\rresource file:docs/book.pdf\n\rresource index:3";
    QTest::newRow("picture file") << 0 << "pics/a.png" << 0
                                  << "resource type:image\n\rresource file:pics/a.png\n\r"
                                     "resource index:0";
    QTest::newRow("other non-zero type") << 7 << "" << 0
                                         << "resource type:pdf\n\rresource file:\n\r"
                                            "resource index:0";
}

void TestImageInfo::showValue()
{
    QFETCH(int, type);
    QFETCH(QString, file);
    QFETCH(int, index);
    QFETCH(QString, expected);
    TImageInfo page;
    page.setResourceType(type);
    page.setResourceFile(file);
    page.setResourceIndex(index);
    QCOMPARE(page.showValue(), expected);
}

void TestImageInfo::freeingRecordStopsItsGifs()
{
    int steps = 0;
    auto page = std::make_unique<TImageInfo>();
    auto gif = std::make_unique<TGifEmbeddedInfo>();
    gif->addFrame(QStringLiteral("a.png"));
    gif->addFrame(QStringLiteral("b.png"));
    gif->setInterval(5);
    gif->setOnFrameChanged([&steps](int, const QString &) { ++steps; });
    page->embeddedInfos().Add(std::move(gif), et_Gif);
    // startGifs on the record's list starts the GIF, and QTRY_VERIFY waits for at least one step.
    page->embeddedInfos().startGifs();
    QTRY_VERIFY(steps > 0);

    // Destroying the record destroys its objects, so no further steps arrive during the 40 ms
    // wait.
    page.reset();
    const int stepsAtFree = steps;
    QTest::qWait(40);
    QCOMPARE(steps, stepsAtFree);
}

QTEST_GUILESS_MAIN(TestImageInfo)
#include "tst_imageinfo.moc"
