#include "MainWindowTestSupport.h"
#include "client/catalog/Advertisements.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/game/TessinMessages.h"
#include "client/app/MainWindowLogic.h"
#include "client/shellmain/NoticeLines.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/net/EventWait.h"
#include "testkit/web/SampleAds.h"
#include "testkit/web/SampleWeb.h"
#include "testkit/web/WebHost.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

const QString kOnline = QStringLiteral("/battle/dotamanage/weblog/online/g1.xml");
const QString kAct = QStringLiteral("/battle/dotamanage/weblog/act/g1.xml");

class MainWindowLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ResetSharedState();
        ASSERT_TRUE(web.Listen());
        SetLogSink([this](const QString& line) { logLines << line; });
        for (const char* kind : {"online", "match"}) {
            SetDataArriveBranch(QLatin1String(kind), [this](int16_t state, const QString& tag, int32_t, const QString&,
                                                             const QByteArray&) { arrived << QStringLiteral("%1 %2").arg(tag).arg(state); });
        }
    }
    void TearDown() override { ResetSharedState(); }

    std::unique_ptr<MainWindowLogic> MakeLogic() {
        auto logic = std::make_unique<MainWindowLogic>(view, fakes.Libraries(),
                                                       QStringLiteral("127.0.0.1:%1").arg(web.Port()));
        logic->Timers().switched = [this](MainTimer timer, bool on) {
            fakes.log.Add(MainTimers::Name(timer) + (on ? QStringLiteral(" on") : QStringLiteral(" off")));
        };
        return logic;
    }
    // Both first requests reached the web host and their results came back.
    bool BothRequestsArrived() {
        return testkit::WaitUntil([&] { return web.Hits(kOnline) == 1 && web.Hits(kAct) == 1 && arrived.size() == 2; });
    }
    QStringList PingLines() const {
        QStringList lines;
        for (const GameInfo& game : Catalog().GameList) {
            for (const QString& ip : game.ipText) lines << QStringLiteral("KSW_PingHost %1 0 receiver 1 0").arg(ip);
        }
        return lines;
    }

    ProgramFolderFixture folder;
    FakeLibraries fakes;
    RecordingView view{fakes.log};
    testkit::WebHost web;
    QStringList logLines;
    QStringList arrived;
};

TEST_F(MainWindowLoadTest, LoadsInOrderWithTheReplayLibrary) {
    folder.AddFile(QStringLiteral("libQuillbay.so"));
    folder.WriteAds({QStringLiteral("t=\"3\" hr=\"X通知一&#10;通知二\"")});
    Init_Game_Info();
    ASSERT_GT(PingLines().size(), 3) << "the sample catalogue lists servers";
    auto logic = MakeLogic();
    logic->Form_Load();

    QStringList expected = {
        QStringLiteral("SetSize 15360 x 10875"),
        QStringLiteral("DressControls"),
        QStringLiteral("TimerKeepAlive on"),
        QStringLiteral("TimerEnterRoom on"),
        QStringLiteral("TimerChatBuffer on"),
        QStringLiteral("TimerUpdateState on"),
        QStringLiteral("TimerTessin on"),
        QStringLiteral("TimerDochar on"),
        QStringLiteral("SetBackVisible 0"),
        QStringLiteral("Move 6720, 2370"),
        QStringLiteral("Icon_Add \"Korvath对战平台\""),
        QStringLiteral("SubFormClass"),
        QStringLiteral("Tessin_SetProType 0"),
        QStringLiteral("Tessin_CreateMsgProThread"),
        QStringLiteral("MpqInitialize"),
        QStringLiteral("CreateSpecialMB"),
        QStringLiteral("Outline"),
        QStringLiteral("TimerDochar on"),
        QStringLiteral("Load ") + platform::ProgramFolder() + QStringLiteral("/libQuillbay.so"),
        QStringLiteral("KSW_Initialize"),
    };
    expected << PingLines();
    expected << QStringLiteral("TimerUpLoad off") << QStringLiteral("Caption \" Korvath对战平台 \"");
    EXPECT_EQ(fakes.log.lines, expected);

    EXPECT_TRUE(BothRequestsArrived()) << web.Requests().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(logic->VideoRoomId, 7);
    EXPECT_EQ(logic->PrizeRoomId, 8);
    EXPECT_EQ(logic->NoticeLines, QStringList({QStringLiteral(" 通知一"), QStringLiteral("通知二")}));
    const ShellMainState& shell = ShellMain();
    EXPECT_TRUE(ProgramWindows().FormOpen.value(QStringLiteral("frmmain")));
    EXPECT_EQ(ProgramWindows().MainWidth, 15360);
    EXPECT_EQ(ProgramWindows().MainHeight, 10860);
    EXPECT_EQ(shell.ScreenWidth, 28800);
    EXPECT_EQ(shell.ScreenHeight, 16200);
    ASSERT_EQ(fakes.gameLink.callback, &TessinMsgArrived);
    EXPECT_EQ(fakes.gameLink.callback(), 0);
    EXPECT_EQ(TessinMsgCount().load(), 1);
    EXPECT_TRUE(logLines.contains(QStringLiteral("***************begin ping game ip****************")));
}

TEST_F(MainWindowLoadTest, WithoutTheLibrariesEveryOtherStepStillRuns) {
    fakes.gameLink.missing = true;
    view.outlineFails = true;
    Init_Game_Info();
    auto logic = MakeLogic();
    logic->Form_Load();

    for (const QString& line : fakes.log.lines) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("KSW_")) || line.startsWith(QStringLiteral("Load ")))
            << "no libQuillbay.so in the program folder: " << line.toStdString();
    }
    EXPECT_EQ(fakes.log.lines.last(), QStringLiteral("Caption \" Korvath对战平台 \""));
    EXPECT_GE(fakes.log.IndexOf(QStringLiteral("MpqInitialize")), 0);
    const QString missing = QStringLiteral("Form_Load  frmMain:  err48 = libTessin.so is not in the program folder");
    EXPECT_EQ(logLines.count(missing), 2) << logLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(logLines.contains(QStringLiteral("Form_Load  frmMain:  err481 = the skin has no \"frmmain\\main2.gif\"")));
    EXPECT_EQ(logic->NoticeLines, BuiltInNoticeLines(QStringLiteral("127.0.0.1:%1").arg(web.Port())));
    EXPECT_TRUE(ProgramWindows().FormOpen.value(QStringLiteral("frmmain")));
}

TEST_F(MainWindowLoadTest, ALaterLoginSetsUpAgainWithoutLoadingOrMoving) {
    folder.AddFile(QStringLiteral("libQuillbay.so"));
    Init_Game_Info();
    auto logic = MakeLogic();
    logic->Form_Load();
    ASSERT_TRUE(BothRequestsArrived());
    fakes.log.lines.clear();

    logic->initFrame();
    EXPECT_EQ(fakes.log.lines, QStringList({QStringLiteral("SetSize 15360 x 10875"), QStringLiteral("DressControls"),
                                            QStringLiteral("TimerKeepAlive on"), QStringLiteral("TimerEnterRoom on"),
                                            QStringLiteral("TimerChatBuffer on"), QStringLiteral("TimerUpdateState on"),
                                            QStringLiteral("TimerTessin on"), QStringLiteral("TimerDochar on"),
                                            QStringLiteral("SetBackVisible 0"),
                                            QStringLiteral("Icon_Add \" Korvath对战平台 \""),
                                            QStringLiteral("SubFormClass")}));
    EXPECT_TRUE(testkit::WaitUntil([&] { return web.Hits(kOnline) == 2 && web.Hits(kAct) == 2; }));
}

TEST_F(MainWindowLoadTest, TheFirstRequestsAskForGameOneWhateverTheWar3Game) {
    Init_Game_Info();
    Catalog().War3GameId = 3;
    auto logic = MakeLogic();
    logic->initFrame();
    EXPECT_TRUE(BothRequestsArrived()) << web.Requests().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Catalog().CurGameId, 3);
    EXPECT_EQ(logic->VideoRoomId, 0) << "only the load notes the quick rooms";
}

// The stand-in platform's sample web files: the online and activity files
// of game 1 answer the first requests, and the sample advertisement list
// gives two notice lines and a page for the program's end.
TEST_F(MainWindowLoadTest, TheSampleWebAnswersTheFirstRequestsAndGivesTheNotices) {
    ASSERT_TRUE(testkit::ServeSampleWeb(web, qEnvironmentVariable("KORVATH_TEST_DATA") + QStringLiteral("/web")));
    QStringList bodies;
    for (const char* kind : {"online", "match"}) {
        SetDataArriveBranch(QLatin1String(kind), [&](int16_t state, const QString& tag, int32_t, const QString& dstr,
                                                     const QByteArray&) {
            if (state == 12) bodies << tag + QLatin1Char(' ') + dstr;
        });
    }
    folder.AddFile(QStringLiteral("files/ad.xml"), testkit::SampleAdList(web.Port()));
    Init_Game_Info();
    auto logic = MakeLogic();
    logic->Form_Load();

    ASSERT_TRUE(testkit::WaitUntil([&] { return bodies.size() == 2; }));
    bodies.sort();
    EXPECT_TRUE(bodies[0].startsWith(QStringLiteral("match_1 ")) && bodies[0].contains(QStringLiteral("<g id=\"1\">")) &&
                bodies[0].contains(QStringLiteral("周末联赛")));
    EXPECT_TRUE(bodies[1].startsWith(QStringLiteral("online_1 ")) && bodies[1].contains(QStringLiteral("<r id=\"7\" n=\"86\"/>")));
    ASSERT_EQ(logic->NoticeLines.size(), 2);
    EXPECT_TRUE(logic->NoticeLines[0].startsWith(QStringLiteral(" 【公告】周末联赛")));
    EXPECT_TRUE(logic->NoticeLines[1].endsWith(QStringLiteral("祝您游戏愉快...")));
    EXPECT_EQ(AdList().First(100)->hr, QStringLiteral("http://127.0.0.1:%1/battle/2010/ad/bye.html").arg(web.Port()));
}

TEST(NoticeLinesTest, TheFirstNoticeTextGivesTheLines) {
    const QString host = QStringLiteral("web.example");
    struct Case {
        QList<AdInfo> ads;
        QStringList lines;
        QString storedFirst;  // the first type-3 entry afterwards
    };
    const QList<Case> cases = {
        {{}, BuiltInNoticeLines(host), QString()},
        {{{1, QStringLiteral("http://x/")}}, BuiltInNoticeLines(host), QString()},
        {{{3, QStringLiteral("Xab\ncd")}}, {QStringLiteral(" ab"), QStringLiteral("cd")}, QStringLiteral(" ab\ncd")},
        {{{3, QStringLiteral("一行通知")}}, {QStringLiteral("一行通知")}, QStringLiteral("一行通知")},
        {{{3, QStringLiteral("a\r\nb\n")}}, {QStringLiteral(" \r"), QStringLiteral("b"), QString()}, QStringLiteral(" \r\nb\n")},
        {{{0, QString()}, {3, QStringLiteral("first")}, {3, QStringLiteral("second\nx")}}, {QStringLiteral("first")},
         QStringLiteral("first")},
    };
    for (const Case& c : cases) {
        AdTable table;
        for (const AdInfo& ad : c.ads) table.entries.append(ad);
        EXPECT_EQ(NoticeLinesFromAds(table, host), c.lines);
        if (AdInfo* notice = table.First(3)) {
            EXPECT_EQ(notice->hr, c.storedFirst);
        }
    }
    EXPECT_EQ(BuiltInNoticeLines(host)[0], QStringLiteral("        尊敬的玩家，感谢您对本平台的支持。目前Korvath平台正处"));
    EXPECT_EQ(BuiltInNoticeLines(host)[2], QStringLiteral("请及时与我们联系(web.example)，感谢您的参与，祝您游戏愉快..."));
}

TEST(AdvertisementFileTest, ReadsTypeAndTextOfEachEntry) {
    App();
    ResetSharedState();
    ProgramFolderFixture folder;
    folder.WriteAds({QStringLiteral("t=\"1\" h=\"500\" w=\"850\" hr=\"http://a/\""), QStringLiteral("t=\"abc\""),
                     QStringLiteral("t=\"100\" hr=\"https://b/bye\"")});
    Init_Ads();
    ASSERT_EQ(AdList().count(), 3);
    EXPECT_EQ(AdList().entries.at(1)->t, 1);
    EXPECT_EQ(AdList().entries.at(2)->t, 0);
    EXPECT_EQ(AdList().First(100)->hr, QStringLiteral("https://b/bye"));
    AdList() = {};
    folder.AddFile(QStringLiteral("files/ad.xml"), "<root><adnum num=\"0\"/></root>");
    Init_Ads();
    EXPECT_EQ(AdList().count(), 0);
}

}  // namespace
}  // namespace korvath::test
