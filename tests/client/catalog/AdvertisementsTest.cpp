/*
 * Checks how Init_Ads and Init_Prize turn ad.xml and prize.xml into the shared tables AdList() and
 * prizeList(). A test writes its XML into a temporary program folder, runs the loader and reads
 * the table back. The folder must be set and the file written before the loader runs. Entries are
 * numbered from 1, and a list's length comes from the count stated in the file, not from the
 * elements found.
 */
#include "client/catalog/Advertisements.h"
#include "client/catalog/Prizes.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvath::test {
namespace {

// A program folder whose "files" folder holds the XML files a case writes.
class AdsAndPrizesTest : public ::testing::Test {
protected:
    // The tables and the program folder outlive a single test, so both are set afresh here, and
    // the old folder is remembered for TearDown. The files folder is made now because opening a
    // QFile for writing does not create missing folders.
    void SetUp() override {
        previous_ = platform::ProgramFolder();
        platform::SetProgramFolder(dir_.path());
        QDir(dir_.path()).mkpath(QStringLiteral("files"));
        AdList() = {};
        prizeList() = {};
    }
    // Runs before dir_ is destroyed and its folder deleted, so the program folder does not go on
    // pointing at a removed path.
    void TearDown() override {
        platform::SetProgramFolder(previous_);
        AdList() = {};
        prizeList() = {};
    }
    // WriteOnly empties an existing file, so a test can write the same name again. The file is
    // closed when it goes out of scope, which puts the whole text on disk before a loader opens
    // it. A failed open ends only this helper, not the calling test.
    void Write(const char* name, const QByteArray& xml) {
        QFile file(dir_.filePath(QStringLiteral("files/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }

    QTemporaryDir dir_;
    QString previous_;
};

TEST_F(AdsAndPrizesTest, AdvertisementEntriesByNameAmongTheRootsChildren) {
    // The root's name does not matter, nor does the order of the entries. With num 3, ad4 lies
    // past the end and is ignored.
    Write("ad.xml",
          "<?xml version=\"1.0\"?><anything><ad1 t=\"1\"/><adnum num=\"3\"/>"
          "<ad3 t=\"1\" act=\"7\" pos=\"300\" h=\"2.5\" w=\"851\" hr=\"line 1&#10;line 2\"/>"
          "<ad2 t=\"3\" pos=\"12\" hr=\"a\"/><ad2 t=\"100\"/><ad4 t=\"100\"/></anything>");
    Init_Ads();
    ASSERT_EQ(AdList().count(), 3);
    const AdInfo& third = *AdList().entries.at(3);
    EXPECT_EQ(third.t, 1);
    EXPECT_EQ(third.act, 7);
    // A value out of range becomes 0 instead of wrapping, which would give 300 - 256 = 44.
    EXPECT_EQ(third.pos, 0) << "300 does not fit 8 bits";
    EXPECT_EQ(third.h, 2) << "halves round to the even number";
    EXPECT_EQ(third.w, 851);
    EXPECT_EQ(third.hr, QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(AdList().entries.at(2)->t, 3) << "the first element of a name counts";
    EXPECT_EQ(AdList().entries.at(2)->pos, 12);
    // Entries 1 and 3 both have type 1, and the lower number wins.
    EXPECT_EQ(AdList().First(1), AdList().entries.at(1)) << "the first entry of its type";
}

TEST_F(AdsAndPrizesTest, AdvertisementCountsThatGiveNoEntries) {
    Write("ad.xml", "<r><adnum num=\"2\"/><ad2 t=\"3\" hr=\"notice\"/></r>");
    Init_Ads();
    ASSERT_EQ(AdList().count(), 2);
    // The count is 2 but there is no ad1, so entry 1 exists with default values and First(3)
    // passes over it to entry 2.
    EXPECT_EQ(AdList().entries.at(1)->t, 0);
    EXPECT_TRUE(AdList().entries.at(1)->hr.isEmpty());
    EXPECT_EQ(AdList().First(3)->hr, QStringLiteral("notice"));

    // In order: a zero count, a negative one, no adnum at all, and XML that breaks off. The first
    // three hold an ad1 that must not be loaded without a positive count.
    for (const QByteArray& xml : {QByteArray("<r><adnum num=\"0\"/><ad1 t=\"3\"/></r>"),
                                 QByteArray("<r><adnum num=\"-1\"/><ad1 t=\"3\"/></r>"),
                                 QByteArray("<r><ad1 t=\"3\"/></r>"), QByteArray("<r><adnum num=")}) {
        // Emptied before the load, so entries left from the case before cannot be mistaken for
        // loaded ones.
        AdList() = {};
        Write("ad.xml", xml);
        Init_Ads();
        EXPECT_EQ(AdList().count(), 0) << xml.constData();
    }
    AdList() = {};
    QFile::remove(dir_.filePath(QStringLiteral("files/ad.xml")));
    Init_Ads();
    EXPECT_EQ(AdList().count(), 0);
}

// The largest counts, each list holding its last entry only: every entry
// keeps its place, and the tables keep records for the entries the files
// hold, not for the counts they state.
TEST_F(AdsAndPrizesTest, TheLargestCountsKeepTheirPlacesAndCostWhatTheFilesHold) {
    Write("ad.xml", "<r><adnum num=\"32767\"/><ad32767 t=\"100\" hr=\"http://h/bye\"/></r>");
    Write("prize.xml", "<r><Prize n=\"32767\"><p32767 id=\"3\"/></Prize><URL n=\"32767\"><u32767 url=\"u\"/></URL>"
                       "<Goods n=\"32767\"><g32767 id=\"4\"/></Goods></r>");
    Init_Prize();
    Init_Ads();
    ASSERT_EQ(AdList().count(), 32767);
    // The 32766 entries without an element read as type 0, so the search for type 100 passes them
    // and finds the last.
    EXPECT_EQ(AdList().First(100), AdList().entries.at(32767));
    EXPECT_EQ(AdList().entries.at(5)->t, 0);
    const PrizeTable& table = prizeList();
    ASSERT_EQ(table.goods.count(), 32767);
    EXPECT_EQ(table.goods.at(32767)->id, 4);
    EXPECT_EQ(table.prizes.at(32767)->id, 3);
    EXPECT_EQ(*table.urls.at(32767), QStringLiteral("u"));
    // Checked after entry 5 was read, so looking at an absent entry must not create a record for
    // it either.
    EXPECT_EQ(AdList().entries.Held().size(), 1);
    EXPECT_EQ(table.prizes.Held().size(), 1);
    EXPECT_EQ(table.urls.Held().size(), 1);
    EXPECT_EQ(table.goods.Held().size(), 1);
}

TEST_F(AdsAndPrizesTest, TypeOnePagePlaceCentresInTheMainWindow) {
    AdInfo page;
    page.w = 850;
    page.h = 500;
    // The expected place fits 15 units to a pixel of page size: (15360 - 850 * 15) / 2 = 1305
    // across and (10860 - 500 * 15) / 2 = 1680 down.
    EXPECT_EQ(AdPagePlace(page, 15360, 10860), QPoint(1305, 1680));
    page.w = 851;
    EXPECT_EQ(AdPagePlace(page, 15360, 10860).x(), 1298) << "1297.5 rounds to the even 1298";
}

TEST_F(AdsAndPrizesTest, PrizeSections) {
    // Prize lacks p1 and Goods lacks g2, so a gap is tried both before and after the entry that is
    // present.
    Write("prize.xml",
          "<prizes><Prize n=\"2\"><p2 id=\"5\" idx=\"3\" name=\"奖品\" des=\"d\" minlv=\"1\" maxlv=\"9\" pic=\"p.gif\"/></Prize>"
          "<URL n=\"1\"><u1 url=\"http://a/\"/></URL>"
          "<Goods n=\"2\"><g1 id=\"8\" pic=\"g.gif\" name=\"物品\" des=\"x\"/></Goods></prizes>");
    Init_Prize();
    const PrizeTable& table = prizeList();
    ASSERT_EQ(table.prizes.count(), 2);
    EXPECT_TRUE(table.prizes.at(1)->name.isEmpty()) << "a missing child leaves its entry empty";
    EXPECT_EQ(table.prizes.at(2)->id, 5);
    EXPECT_EQ(table.prizes.at(2)->idx, 3);
    EXPECT_EQ(table.prizes.at(2)->name, QStringLiteral("奖品"));
    EXPECT_EQ(table.prizes.at(2)->maxlv, 9);
    ASSERT_EQ(table.urls.count(), 1);
    EXPECT_EQ(*table.urls.at(1), QStringLiteral("http://a/"));
    ASSERT_EQ(table.goods.count(), 2);
    EXPECT_EQ(table.goods.at(1)->id, 8);
    EXPECT_EQ(table.goods.at(1)->name, QStringLiteral("物品"));
    EXPECT_EQ(table.goods.at(2)->id, 0);
}

TEST_F(AdsAndPrizesTest, MissingPrizeSections) {
    // One prize.xml text and the entry count expected in each of its three sections.
    struct Case {
        const char* xml;
        qsizetype prizes, urls, goods;
    };
    // A section that is absent, or whose n is zero or negative, gives an empty list and does not
    // stop the others from loading. In the third row n is 0, -2 and 1, giving 0, 0 and 1; in the
    // last, g1 is present but n is 0, so goods stays empty.
    const Case cases[] = {
        {"<r><URL n=\"1\"><u1 url=\"u\"/></URL><Goods n=\"1\"><g1 id=\"1\"/></Goods></r>", 0, 1, 1},
        {"<r><Prize n=\"1\"><p1 id=\"1\"/></Prize><Goods n=\"1\"><g1 id=\"1\"/></Goods></r>", 1, 0, 1},
        {"<r><Prize n=\"0\"/><URL n=\"-2\"/><Goods n=\"1\"><g1 id=\"1\"/></Goods></r>", 0, 0, 1},
        {"<r><Prize n=\"1\"><p1 id=\"1\"/></Prize><URL n=\"1\"><u1 url=\"u\"/></URL></r>", 1, 1, 0},
        {"<r><Prize n=\"1\"><p1 id=\"1\"/></Prize><Goods n=\"0\"><g1 id=\"1\"/></Goods></r>", 1, 0, 0},
    };
    for (const Case& c : cases) {
        // The table is shared by the rows, so a section missing from this one would otherwise show
        // the count of the row before.
        prizeList() = {};
        Write("prize.xml", c.xml);
        Init_Prize();
        EXPECT_EQ(prizeList().prizes.count(), c.prizes) << c.xml;
        EXPECT_EQ(prizeList().urls.count(), c.urls) << c.xml;
        EXPECT_EQ(prizeList().goods.count(), c.goods) << c.xml;
    }
}

}  // namespace
}  // namespace korvath::test
