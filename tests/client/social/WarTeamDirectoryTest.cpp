#include "WarTeamFixture.h"

#include <gtest/gtest.h>

namespace socialtest {
namespace {

using korvath::WarTeamDirectoryControls;
using korvath::WarTeamDirectoryPage;

// A 113 page: teams numbered from `first`, named "队<number>".
QStringList Page(int page, int total, int count, int first) {
    QStringList f{"1", QString::number(page), QString::number(total), QString::number(count)};
    for (int i = 0; i < count; ++i) {
        const int number = first + i;
        f << QString::number(number) << QStringLiteral("队%1").arg(number) << "2" << "30"
          << QStringLiteral("公告%1").arg(number);
    }
    return f;
}

// Row r's five captions, and its tag.
QStringList RowCaptions(int r) {
    QStringList captions;
    for (int i = 0; i < 5; ++i) captions << WarTeamDirectoryPage().lblWarTeamInfo[5 * r - 5 + i].Caption;
    return captions;
}

class WarTeamDirectoryTest : public WarTeamTest {
protected:
    void SetUp() override {
        WarTeamTest::SetUp();
        korvath::SetWarTeamDirectoryView([this] { ++shown_; });
    }
    void TearDown() override {
        korvath::SetWarTeamDirectoryView(nullptr);
        WarTeamTest::TearDown();
    }
    // What the grid's first column shows, row by row, and the rows' tags.
    static QStringList Names() {
        QStringList names;
        for (int r = 1; r <= 8; ++r) names << WarTeamDirectoryPage().lblWarTeamInfo[5 * r - 5].Caption;
        return names;
    }
    int shown_ = 0;
};

TEST_F(WarTeamDirectoryTest, PagesFillTheGridLabelAndButtons) {
    struct Case {
        QStringList msg;
        QStringList names;  // eight rows
        QString label;
        bool shown;
        QString up, down;
        int stored;  // directory entries after it, blank entry 0 aside
    };
    const QStringList none(8);
    const Case cases[] = {
        {Page(1, 3, 8, 1), {"队1", "队2", "队3", "队4", "队5", "队6", "队7", "队8"}, "1/3", true, "3", "1", 8},
        {Page(2, 3, 8, 9), {"队9", "队10", "队11", "队12", "队13", "队14", "队15", "队16"}, "2/3", true, "1", "1", 16},
        {Page(3, 3, 2, 17), {"队17", "队18", "", "", "", "", "", ""}, "3/3", true, "1", "3", 18},
        {{"0", QStringLiteral("没有战队")}, none, "/0", false, "1", "3", 18},
        {Page(1, 1, 1, 40), {"队40", "", "", "", "", "", "", ""}, "1/1", true, "3", "3", 1},
    };
    for (const Case& c : cases) {
        WarTeamDirectoryPage().txtSearch = QStringLiteral("搜");
        WarTeamDirectoryPage().txtGoPage = QStringLiteral("2");
        const int before = shown_;
        korvath::RecMsg_113(c.msg);
        const std::string what = c.msg.mid(0, 4).join('|').toStdString();
        const WarTeamDirectoryControls& d = WarTeamDirectoryPage();
        EXPECT_EQ(shown_, before + 1) << what;
        EXPECT_EQ(Names(), c.names) << what;
        EXPECT_EQ(d.lblPageNumCaption, c.label) << what;
        EXPECT_EQ(d.lblPageNumVisible, c.shown) << what;
        EXPECT_EQ(d.imgPageUp.Visible, c.shown) << what;
        EXPECT_EQ(d.imgPageDown.Visible, c.shown) << what;
        EXPECT_EQ(d.imgPageUp.Tag, c.up) << what;
        EXPECT_EQ(d.imgPageDown.Tag, c.down) << what;
        EXPECT_EQ(korvath::WarTeamDirectory().OtherWarTeam.count(), c.stored) << what;
        EXPECT_TRUE(d.txtSearch.isEmpty()) << what;
        EXPECT_TRUE(d.txtGoPage.isEmpty()) << what;
        for (int r = 1; r <= 8; ++r) {
            const bool filled = !c.names[r - 1].isEmpty();
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(d.lblWarTeamInfo[5 * r - 5 + i].Tag.isEmpty(), !filled) << what << " row " << r;
        }
    }
}

TEST_F(WarTeamDirectoryTest, AnEntryShowsItsFieldsAndIndex) {
    korvath::RecMsg_113(Page(1, 3, 8, 1));
    korvath::RecMsg_113(Page(2, 3, 8, 9));
    korvath::RecMsg_113(Page(3, 3, 2, 17));
    EXPECT_EQ(RowCaptions(2), QStringList({"队18", "18", "公告18", "2", "30"}));
    EXPECT_EQ(WarTeamDirectoryPage().lblWarTeamInfo[5].Tag, QStringLiteral("18"));
    EXPECT_EQ(WarTeamDirectoryPage().lblWarTeamInfo[7].ToolTipText, QStringLiteral("公告18"));
    EXPECT_EQ(korvath::WarTeamDirectory().OtherWarTeam.at(9)->TeamName, QStringLiteral("队9")) << "page 2 kept";

    // A failed reply empties every label, tool tips with it, and keeps the entries.
    korvath::RecMsg_113({"0", QStringLiteral("错误")});
    for (const WarTeamDirectoryControls::Label& label : WarTeamDirectoryPage().lblWarTeamInfo) {
        EXPECT_TRUE(label.Caption.isEmpty());
        EXPECT_TRUE(label.ToolTipText.isEmpty());
    }
    EXPECT_EQ(korvath::WarTeamDirectory().OtherWarTeam.count(), 18);
}

// A page far down the directory keeps its entries at their positions; the
// positions before it read as empty entries, and a page 1 replaces it all.
TEST_F(WarTeamDirectoryTest, AFarPageKeepsItsPlacesAndPageOneReplacesIt) {
    const korvath::WarTeamDirectoryEntries& entries = korvath::WarTeamDirectory().OtherWarTeam;
    korvath::RecMsg_113(Page(4096, 4096, 2, 500));
    EXPECT_EQ(entries.count(), 4095 * 8 + 2);
    EXPECT_EQ(Names().mid(0, 2), QStringList({"队500", "队501"}));
    EXPECT_EQ(WarTeamDirectoryPage().lblWarTeamInfo[0].Tag, QStringLiteral("32761"));
    ASSERT_NE(entries.at(32762), nullptr);
    EXPECT_EQ(entries.at(32762)->TeamName, QStringLiteral("队501"));
    ASSERT_NE(entries.at(9), nullptr);
    EXPECT_TRUE(entries.at(9)->TeamName.isEmpty());
    EXPECT_EQ(entries.at(32763), nullptr);
    EXPECT_EQ(entries.at(0), nullptr);

    korvath::RecMsg_113(Page(1, 4096, 1, 7));
    EXPECT_EQ(entries.count(), 1);
    EXPECT_EQ(entries.at(1)->TeamName, QStringLiteral("队7"));
    EXPECT_EQ(entries.at(32761), nullptr);
}

TEST_F(WarTeamDirectoryTest, OversizedPagesAreCutOrRefused) {
    // Nine entries: the first eight are kept.
    korvath::RecMsg_113(Page(1, 2, 9, 1));
    EXPECT_EQ(Names().last(), QStringLiteral("队8"));
    EXPECT_EQ(korvath::WarTeamDirectory().OtherWarTeam.count(), 8);
    EXPECT_FALSE(logLines_.isEmpty());

    // Page 5000 would end past entry 32767: not stored, the grid emptied.
    korvath::RecMsg_113(Page(5000, 5000, 8, 1));
    EXPECT_EQ(korvath::WarTeamDirectory().OtherWarTeam.count(), 8);
    EXPECT_EQ(Names(), QStringList(8));
    EXPECT_FALSE(WarTeamDirectoryPage().lblPageNumVisible);
}

}  // namespace
}  // namespace socialtest
