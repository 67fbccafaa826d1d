// The stand-in's war-team directory between scripted peers on loopback:
// creating a team, pages and searches, and applications to a captain.
#include "ChatPeersFixture.h"

namespace testkit {
namespace {

class WarTeamDirectoryServerTest : public ChatPeersTest {
protected:
    // The first entries' names of a 113 page.
    static QStringList Names(const QStringList& page) {
        QStringList names;
        for (int i = 5; i < page.size(); i += 5) names << page[i];
        return names;
    }
};

TEST_F(WarTeamDirectoryServerTest, PagesAndSearches) {
    auto tester = LoggedIn("tester_1");
    struct Case {
        QStringList ask;  // number, name, page
        QStringList head;
        QStringList names;
    };
    const Case cases[] = {
        {{"0", "", "3"},
         {"1", "3", "3", "5"},
         {QStringLiteral("月光宝盒"), QStringLiteral("铁血战魂"), QStringLiteral("逍遥派"), QStringLiteral("华山论剑"),
          QStringLiteral("最后的守护者")}},
        {{"0", "", "4"}, {"0", QStringLiteral("没有找到相关战队！")}, {}},
        {{"0", "", "0"}, {"0", QStringLiteral("没有找到相关战队！")}, {}},
        {{"79", "", "0"}, {"1", "0", "3", "1"}, {QStringLiteral("一二三四五六七八")}},
        {{"7", "", "0"}, {"1", "0", "3", "0"}, {}},
        {{"0", QStringLiteral("战"), "0"},
         {"1", "0", "3", "3"},
         {QStringLiteral("凤凰战队"), QStringLiteral("雷霆战神"), QStringLiteral("铁血战魂")}},
    };
    for (const Case& c : cases) {
        const QStringList page = Ask(*tester, 113, c.ask);
        const std::string what = c.ask.join('|').toStdString();
        EXPECT_EQ(page.mid(0, c.head.size()), c.head) << what;
        if (c.head.first() == "1") {
            EXPECT_EQ(Names(page), c.names) << what;
        }
    }
}

TEST_F(WarTeamDirectoryServerTest, AFreeNameMakesTheCreatorCaptainOfANewTeam) {
    auto tester = LoggedIn("tester_1");
    auto vip = LoggedIn("vip_2");
    EXPECT_EQ(Ask(*vip, 112, {QStringLiteral("新战队"), QString()}).value(0), "0") << "vip_2 has a team";
    const QStringList taken = Ask(*tester, 112, {QStringLiteral("龙之队"), QString()});
    EXPECT_EQ(taken.value(0), "0");
    EXPECT_FALSE(taken.value(1).isEmpty());
    EXPECT_TRUE(tester->ChatArrivals(111).isEmpty());

    EXPECT_EQ(Ask(*tester, 112, {QStringLiteral("新龙之队"), QStringLiteral("每晚八点")}), QStringList{"1"});
    ASSERT_TRUE(Waits(*tester, 111, 1));
    const QStringList team = tester->ChatArrivals(111).first();
    EXPECT_EQ(team.mid(0, 11), (QStringList{"1", "1", "1", "4098", "98", kTester, QStringLiteral("新龙之队"), "0",
                                            QStringLiteral("每晚八点"), "1", "1"}));
    EXPECT_EQ(team.value(14), kTester);
    const QStringList first = Ask(*tester, 113, {"0", "", "1"});
    EXPECT_EQ(first.mid(0, 9), (QStringList{"1", "1", "3", "8", "98", QStringLiteral("新龙之队"), "0", "1", QStringLiteral("每晚八点")}));
}

TEST_F(WarTeamDirectoryServerTest, AnApplicationReachesALoggedInCaptainOnly) {
    auto tester = LoggedIn("tester_1");
    const QStringList away = Ask(*tester, 114, {kTester, "77", QStringLiteral("我要加入你的战队")});
    EXPECT_EQ(away.value(0), "2");
    EXPECT_FALSE(away.value(2).isEmpty());

    auto captain = LoggedIn("tester_3");
    EXPECT_EQ(Ask(*tester, 114, {kTester, "77", QStringLiteral("我要加入你的战队")}, captain.get()),
              (QStringList{"1", QString::number(tester->ChatId()), kTester, QStringLiteral("我要加入你的战队")}));
}

}  // namespace
}  // namespace testkit
