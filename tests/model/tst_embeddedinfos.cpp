/*
 * Checks the embedded-object list TEmbeddedInfos and the object kinds it holds: default field
 * values, the CreateEmbeddedInfo factory keyed by an integer kind code, and adding with a kind
 * check. It also covers replacing, deleting, copying and freeing. Helpers build objects whose
 * fields all differ from the defaults and from each other, and a link subclass counts its own
 * destruction. With both, a check can tell which objects the list still holds and how many it has
 * destroyed. The list keeps a kind code beside each object, and several checks confirm that the
 * two stay the same length and that indexes outside the list give null or -1.
 */
#include "model/embeddedinfos.h"
#include "model/gifembeddedinfo.h"
#include "persist/messagetable.h"

#include <QtTest>

namespace {

// A link that counts its own destruction, to see which objects a list frees.
class TTrackedLink : public TLinkEmbeddedInfo
{
public:
    // The counter belongs to the caller and must outlive this object, because the destructor
    // writes to it.
    explicit TTrackedLink(int *freed) : fFreed(freed) {}
    // Each destruction adds one, so a check can compare the counter with the number of objects the
    // list should have destroyed.
    ~TTrackedLink() override { ++*fFreed; }

private:
    int *fFreed;
};

// Gives every base field a value derived from seed, with fractional parts so that copied doubles
// must match exactly. For example, seed 3 gives left 3.25, top 4.5, width 23.75, transparency 3
// and objectId 1003, so objects with different seeds never share values.
void FillBase(TEmbeddedInfo &info, int seed)
{
    info.setLeft(seed + 0.25);
    info.setTop(seed + 1.5);
    info.setWidth(seed + 20.75);
    info.setHeight(seed + 30.125);
    info.setParent_width(seed + 800);
    info.setParent_height(seed + 600);
    // For the seeds 1 to 6 used here, seed % 100 is just the seed.
    info.setTransparency(seed % 100);
    // A non-zero objectId lets the copy check show that copies get 0 instead.
    info.setObjectId(seed + 1000);
}

// One object of every kind, every field away from its default.
void FillOneOfEach(TEmbeddedInfos &list)
{
    // Six objects are added, one of each kind from et_Link to et_Gif in that order, so later
    // checks can find each kind by its index: link 0, text 1, image 2, audio 3, video 4, gif 5.
    auto link = std::make_unique<TLinkEmbeddedInfo>();
    FillBase(*link, 1);
    link->setLinkType(elk_page);
    link->setLinkDest(QStringLiteral("4"));
    list.Add(std::move(link), et_Link);

    auto text = std::make_unique<TTextEmbeddedInfo>();
    FillBase(*text, 2);
    // Angle brackets, ampersand and quotes show that copying keeps the characters exactly as
    // given.
    text->setText(QStringLiteral("Hello <world> & \"you\""));
    text->setFontType(2);
    text->setFontFile(QStringLiteral("font.ttf"));
    text->setFillBackground(true);
    text->setFontSize(8.5);
    text->setItalic(true);
    text->setBackgroundColor(0x00123456);
    text->setFontColor(0x000000FF);
    text->setBold(true);
    text->setUnderline(true);
    // Only the text object carries the delete flag, so after a copy the flag must show up only on
    // that entry.
    text->setIsDelete(true);
    list.Add(std::move(text), et_Text);

    auto image = std::make_unique<TImageEmbeddedInfo>();
    FillBase(*image, 3);
    image->setResourceType(ert_FromWeb);
    image->setResourceFile(QStringLiteral("pic.png"));
    image->setClickType(1);
    image->setClickDesc(QStringLiteral("https://example.org/"));
    list.Add(std::move(image), et_Image);

    auto audio = std::make_unique<TAudioEmbeddedInfo>();
    FillBase(*audio, 4);
    audio->setResourceType(ert_FromWeb);
    audio->setResourceFile(QStringLiteral("https://example.org/a.mp3"));
    list.Add(std::move(audio), et_Audio);

    auto video = std::make_unique<TVideoEmbeddedInfo>();
    FillBase(*video, 5);
    video->setResourceFile(QStringLiteral("clip.mp4"));
    list.Add(std::move(video), et_Video);

    auto gif = std::make_unique<TGifEmbeddedInfo>();
    FillBase(*gif, 6);
    gif->setInterval(40);
    gif->addFrame(QStringLiteral("f0.png"));
    gif->addFrame(QStringLiteral("f1.png"));
    list.Add(std::move(gif), et_Gif);
}

// A static_cast with no check, so the caller must already know the kind at that index, as the
// fixed order of FillOneOfEach provides.
template <class T> const T *As(const TEmbeddedInfos &list, int index)
{
    return static_cast<const T *>(list.getEmbeddedInfo(index));
}

} // namespace

class TestEmbeddedInfos : public QObject
{
    Q_OBJECT

private slots:
    void newObjectsStartWithTheirDefaults();
    void createEmbeddedInfoFollowsKindCode_data();
    void createEmbeddedInfoFollowsKindCode();
    void deleteFlagsAllButTheLast_data();
    void deleteFlagsAllButTheLast();
    void lookupsOutsideTheList_data();
    void lookupsOutsideTheList();
    void addRefusesWrongKindCode();
    void replaceKeepsKindCode();
    void copyAppendsDeepCopiesOfEveryKind();
    void copyOntoItselfDoublesOnce();
    void clearAndDestructionFreeObjects();
};

void TestEmbeddedInfos::newObjectsStartWithTheirDefaults()
{
    // The default text of a new text object is expected to equal this message-table entry. The
    // table is cleared at the end so that later slots start without it.
    SetMessageTableEntry(134, QStringLiteral("Type your text here"));

    const TTextEmbeddedInfo text;
    QCOMPARE(text.text(), QStringLiteral("Type your text here"));
    QCOMPARE(text.fontSize(), 12.0);
    QCOMPARE(text.fontColor(), 0u);
    // 16777215 is 0x00FFFFFF.
    QCOMPARE(text.backgroundColor(), 16777215u);
    QVERIFY(!text.fillBackground());
    QCOMPARE(text.fontType(), 0);
    QCOMPARE(text.transparency(), 100);
    QVERIFY(!text.Bold() && !text.Italic() && !text.Underline());

    const TImageEmbeddedInfo image;
    QCOMPARE(int(image.clickType()), -1);
    QCOMPARE(image.resourceType(), ert_FromFile);

    const TLinkEmbeddedInfo link;
    QCOMPARE(link.linkType(), elk_web);
    QVERIFY(link.linkDest().isEmpty());

    QCOMPARE(TAudioEmbeddedInfo().resourceType(), ert_FromFile);
    QCOMPARE(TVideoEmbeddedInfo().resourceType(), ert_FromFile);
    const TGifEmbeddedInfo gif;
    QCOMPARE(gif.interval(), 100);
    QCOMPARE(gif.frameCount(), 0);
    QVERIFY(!gif.isAnimating());
    QVERIFY(!gif.isDelete());

    ClearMessageTable();
}

void TestEmbeddedInfos::createEmbeddedInfoFollowsKindCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("className");
    // The class is compared through typeid names, so one column covers every class in the
    // hierarchy.
    QTest::newRow("0 link") << 0 << QByteArray(typeid(TLinkEmbeddedInfo).name());
    QTest::newRow("1 text") << 1 << QByteArray(typeid(TTextEmbeddedInfo).name());
    QTest::newRow("2 picture") << 2 << QByteArray(typeid(TImageEmbeddedInfo).name());
    QTest::newRow("3 audio") << 3 << QByteArray(typeid(TAudioEmbeddedInfo).name());
    QTest::newRow("4 video") << 4 << QByteArray(typeid(TVideoEmbeddedInfo).name());
    QTest::newRow("5 gif") << 5 << QByteArray(typeid(TGifEmbeddedInfo).name());
    // Codes outside 0 to 5 must give no object, and IsEmbeddedType must report false for them.
    QTest::newRow("-1") << -1 << QByteArray();
    QTest::newRow("6") << 6 << QByteArray();
    QTest::newRow("9") << 9 << QByteArray();
}

void TestEmbeddedInfos::createEmbeddedInfoFollowsKindCode()
{
    QFETCH(int, code);
    QFETCH(QByteArray, className);
    const std::unique_ptr<TEmbeddedInfo> info = CreateEmbeddedInfo(code);
    // IsEmbeddedType must agree with the factory: true exactly for the codes that yield an object.
    QCOMPARE(IsEmbeddedType(code), !className.isEmpty());
    if (className.isEmpty()) {
        QVERIFY(!info);
        return;
    }
    QVERIFY(info);
    QCOMPARE(QByteArray(typeid(*info).name()), className);
    TEmbeddedInfos list;
    // An object from the factory, added under its own code, is accepted, and getEmbeddedType reads
    // that code back as an int.
    QVERIFY(list.Add(CreateEmbeddedInfo(code), TEmbeddedType(code)));
    QCOMPARE(list.getEmbeddedType(0), code);
}

void TestEmbeddedInfos::deleteFlagsAllButTheLast_data()
{
    QTest::addColumn<int>("initial");
    QTest::addColumn<QList<int>>("deletes");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<QList<int>>("flagged");

    // Delete flags an entry in place unless it is the last one, which it removes. In "second, then
    // third", deleting 1 flags it and deleting 2 removes the last entry, which leaves two entries
    // with entry 1 still flagged.
    QTest::newRow("second of three") << 3 << QList<int>{1} << 3 << QList<int>{1};
    QTest::newRow("second, then third") << 3 << QList<int>{1, 2} << 2 << QList<int>{1};
    QTest::newRow("first of three") << 3 << QList<int>{0} << 3 << QList<int>{0};
    QTest::newRow("only one") << 1 << QList<int>{0} << 0 << QList<int>{};
    // Trace: 1 is flagged and 2 is removed, so the flagged 1 is now last. Deleting 1 again removes
    // it and leaves only the unflagged entry 0.
    QTest::newRow("flagged entry become last") << 3 << QList<int>{1, 2, 1} << 1 << QList<int>{};
    // Removing the last entry does not also remove the flagged entries before it: 0 and 1 stay,
    // both flagged.
    QTest::newRow("front to back") << 3 << QList<int>{0, 1, 2} << 2 << QList<int>{0, 1};
    QTest::newRow("same entry twice") << 3 << QList<int>{1, 1} << 3 << QList<int>{1};
    // Indexes -1, Count and beyond change nothing, and an empty list takes a delete at 0 without
    // effect.
    QTest::newRow("outside the list") << 3 << QList<int>{-1, 3, 42} << 3 << QList<int>{};
    QTest::newRow("empty list") << 0 << QList<int>{0} << 0 << QList<int>{};
}

void TestEmbeddedInfos::deleteFlagsAllButTheLast()
{
    QFETCH(int, initial);
    QFETCH(QList<int>, deletes);
    QFETCH(int, remaining);
    QFETCH(QList<int>, flagged);

    int freed = 0;
    TEmbeddedInfos list;
    QList<TEmbeddedInfo *> objects;
    // The addresses are recorded so that later checks can prove the surviving entries are the same
    // objects, still at their original indexes.
    for (int i = 0; i < initial; ++i) {
        list.Add(std::make_unique<TTrackedLink>(&freed), et_Link);
        objects.append(list.getEmbeddedInfo(i));
    }

    for (int index : deletes)
        list.Delete(index);

    QCOMPARE(list.Count(), remaining);
    QCOMPARE(list.types().size(), remaining);
    // Only removed entries are destroyed; flagged entries stay alive in the list.
    QCOMPARE(freed, initial - remaining);
    for (int i = 0; i < remaining; ++i) {
        // Indexes stay those of the preview's drawings.
        QCOMPARE(list.getEmbeddedInfo(i), objects.at(i));
        QCOMPARE(list.getEmbeddedInfo(i)->isDelete(), flagged.contains(i));
        // Exists is false for a flagged entry, even though getEmbeddedInfo still returns its
        // object.
        QCOMPARE(list.Exists(i), !flagged.contains(i));
    }
}

void TestEmbeddedInfos::lookupsOutsideTheList_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    // 2 is Count for the two-entry list built below, the first index past the end.
    QTest::newRow("Count") << 2;
    QTest::newRow("far") << 1000;
}

void TestEmbeddedInfos::lookupsOutsideTheList()
{
    QFETCH(int, index);
    TEmbeddedInfos list;
    list.Add(std::make_unique<TAudioEmbeddedInfo>(), et_Audio);
    list.Add(std::make_unique<TVideoEmbeddedInfo>(), et_Video);
    QCOMPARE(list.getEmbeddedInfo(index), nullptr);
    QCOMPARE(list.getEmbeddedType(index), -1);
    QVERIFY(!list.Exists(index));
    // The failed lookups leave the list intact: a valid index still reads correctly.
    QCOMPARE(list.getEmbeddedType(1), int(et_Video));
}

void TestEmbeddedInfos::addRefusesWrongKindCode()
{
    TEmbeddedInfos list;
    // Add returns false when the kind code does not match the object's class, and also for a null
    // object. The count of 0 confirms that none of them got in.
    QVERIFY(!list.Add(std::make_unique<TTextEmbeddedInfo>(), et_Link));
    QVERIFY(!list.Add(std::make_unique<TAudioEmbeddedInfo>(), et_Video));
    QVERIFY(!list.Add(nullptr, et_Link));
    QCOMPARE(list.Count(), 0);
}

void TestEmbeddedInfos::replaceKeepsKindCode()
{
    int freed = 0;
    TEmbeddedInfos list;
    list.Add(std::make_unique<TTrackedLink>(&freed), et_Link);
    list.Add(std::make_unique<TTextEmbeddedInfo>(), et_Text);

    auto replacement = std::make_unique<TLinkEmbeddedInfo>();
    replacement->setLinkDest(QStringLiteral("2"));
    TEmbeddedInfo *raw = replacement.get();
    // Replace destroys the old object, so freed becomes 1, and the slot keeps its kind code.
    QVERIFY(list.Replace(0, std::move(replacement)));
    QCOMPARE(freed, 1);
    QCOMPARE(list.getEmbeddedInfo(0), raw);
    QCOMPARE(list.getEmbeddedType(0), int(et_Link));

    // Putting an object back in its own place changes nothing.
    QVERIFY(list.Replace(0, std::unique_ptr<TEmbeddedInfo>(raw)));
    QCOMPARE(list.getEmbeddedInfo(0), raw);

    int refused = 0;
    // Three refusals follow: an index past the end, a negative index, and a link offered for the
    // text slot at 1. The refused count of 3 shows that each refused replacement is destroyed
    // rather than kept.
    QVERIFY(!list.Replace(2, std::make_unique<TTrackedLink>(&refused)));
    QVERIFY(!list.Replace(-1, std::make_unique<TTrackedLink>(&refused)));
    QVERIFY(!list.Replace(1, std::make_unique<TTrackedLink>(&refused)));
    QCOMPARE(refused, 3);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.getEmbeddedType(1), int(et_Text));
    // The slot now holds the replacement's data.
    QCOMPARE(As<TLinkEmbeddedInfo>(list, 0)->linkDest(), QStringLiteral("2"));
}

void TestEmbeddedInfos::copyAppendsDeepCopiesOfEveryKind()
{
    TEmbeddedInfos source;
    FillOneOfEach(source);
    TEmbeddedInfos target;
    // The target starts with one entry to show that Copy appends instead of replacing, giving 1 +
    // 6 = 7 entries.
    target.Add(std::make_unique<TVideoEmbeddedInfo>(), et_Video);

    target.Copy(source);

    QCOMPARE(target.Count(), 7);
    QCOMPARE(target.getEmbeddedType(0), int(et_Video));
    for (int i = 0; i < source.Count(); ++i) {
        const TEmbeddedInfo *from = source.getEmbeddedInfo(i);
        const TEmbeddedInfo *to = target.getEmbeddedInfo(i + 1);
        QCOMPARE(target.getEmbeddedType(i + 1), source.getEmbeddedType(i));
        // The addresses differ, so Copy made new objects rather than sharing the source's.
        QVERIFY(from != to);
        QCOMPARE(to->left(), from->left());
        QCOMPARE(to->top(), from->top());
        QCOMPARE(to->width(), from->width());
        QCOMPARE(to->height(), from->height());
        QCOMPARE(to->parent_width(), from->parent_width());
        QCOMPARE(to->parent_height(), from->parent_height());
        QCOMPARE(to->transparency(), from->transparency());
        QCOMPARE(to->isDelete(), from->isDelete());
        // Copies get objectId 0, although the sources carry 1001 to 1006 from FillBase.
        QCOMPARE(to->objectId(), 0);
    }
    // The text object's delete flag is carried over, and the text object sits at target index 2.
    QVERIFY(target.getEmbeddedInfo(2)->isDelete());

    const auto *link = As<TLinkEmbeddedInfo>(target, 1);
    QCOMPARE(link->linkType(), elk_page);
    QCOMPARE(link->linkDest(), QStringLiteral("4"));

    const auto *text = As<TTextEmbeddedInfo>(target, 2);
    const auto *textSource = As<TTextEmbeddedInfo>(source, 1);
    QCOMPARE(text->text(), textSource->text());
    QCOMPARE(text->fontType(), 2);
    QCOMPARE(text->fontFile(), QStringLiteral("font.ttf"));
    QVERIFY(text->fillBackground());
    QCOMPARE(text->fontSize(), 8.5);
    QVERIFY(text->Italic() && text->Bold() && text->Underline());
    QCOMPARE(text->backgroundColor(), 0x00123456u);
    QCOMPARE(text->fontColor(), 0x000000FFu);

    const auto *image = As<TImageEmbeddedInfo>(target, 3);
    QCOMPARE(image->resourceType(), ert_FromWeb);
    QCOMPARE(image->resourceFile(), QStringLiteral("pic.png"));
    QCOMPARE(int(image->clickType()), 1);
    QCOMPARE(image->clickDesc(), QStringLiteral("https://example.org/"));

    const auto *audio = As<TAudioEmbeddedInfo>(target, 4);
    QCOMPARE(audio->resourceType(), ert_FromWeb);
    QCOMPARE(audio->resourceFile(), QStringLiteral("https://example.org/a.mp3"));
    QCOMPARE(As<TVideoEmbeddedInfo>(target, 5)->resourceFile(), QStringLiteral("clip.mp4"));

    const auto *gif = As<TGifEmbeddedInfo>(target, 6);
    QCOMPARE(gif->interval(), 40);
    QCOMPARE(gif->frames(), QStringList({QStringLiteral("f0.png"), QStringLiteral("f1.png")}));

    // The copies are independent of their sources.
    const_cast<TTextEmbeddedInfo *>(textSource)->setText(QStringLiteral("changed"));
    QCOMPARE(text->text(), QStringLiteral("Hello <world> & \"you\""));
}

void TestEmbeddedInfos::copyOntoItselfDoublesOnce()
{
    TEmbeddedInfos list;
    FillOneOfEach(list);
    // Copying a list onto itself appends each of the six original entries once, giving 12 entries,
    // and the second half repeats the first half's kinds in order.
    list.Copy(list);
    QCOMPARE(list.Count(), 12);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(list.getEmbeddedType(i + 6), list.getEmbeddedType(i));
}

void TestEmbeddedInfos::clearAndDestructionFreeObjects()
{
    int freed = 0;
    {
        TEmbeddedInfos list;
        list.Add(std::make_unique<TTrackedLink>(&freed), et_Link);
        list.Add(std::make_unique<TTrackedLink>(&freed), et_Link);
        // Clear destroys every held object and leaves a working empty list, where index 0 gives
        // -1.
        list.Clear();
        QCOMPARE(freed, 2);
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.getEmbeddedType(0), -1);
        // This object is left for the list's destructor, which brings the count to 3 when the
        // scope ends.
        list.Add(std::make_unique<TTrackedLink>(&freed), et_Link);
    }
    QCOMPARE(freed, 3);
}

// QTEST_GUILESS_MAIN builds main with a QCoreApplication. The moc include supplies the Q_OBJECT
// code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestEmbeddedInfos)
#include "tst_embeddedinfos.moc"
