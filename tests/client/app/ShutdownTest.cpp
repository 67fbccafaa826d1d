#include "MainWindowTestSupport.h"
#include "client/catalog/Advertisements.h"
#include "client/net/MessageCatalog.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "client/app/MainWindowLogic.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/social/ChatForms.h"
#include "client/support/ErrorLog.h"
#include "client/video/VideoList.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/LinkServer.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace korvath::test {
namespace {

using testkit::LinkServer;

struct ShutdownCase {
    const char* name;
    int32_t chatId;
    int videos;
    bool dunmere;
    bool quillbay;
    bool mpqFails;
};

// The shutdown against the stand-in game server (TCP) and chat server (UDP).
class ShutdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ResetSharedState();
        Net() = {};
        RegisterMessageTables(Net().tables);
        game_ = std::make_unique<LinkServer>(LinkServer::kTcp, Net().tables);
        chat_ = std::make_unique<LinkServer>(LinkServer::kUdp, Net().tables);
        ASSERT_TRUE(Game().Listen());
        ASSERT_TRUE(Chat().Listen());
        NetState& net = Net();
        net.GameNet = std::make_shared<NW_clsNetWork>(net.tables);
        net.ChatNet = std::make_shared<NW_clsNetWork>(net.tables);
        net.GameNet->Connect(QStringLiteral("127.0.0.1"), Game().Port());
        net.ChatNet->Connect(QStringLiteral("127.0.0.1"), Chat().Port(), 1);
        ASSERT_TRUE(testkit::WaitUntil([&] { return net.GameNet->GetConnectState() == 7; }));
    }
    void TearDown() override {
        Net() = {};
        game_.reset();
        chat_.reset();
        ResetSharedState();
    }

    std::unique_ptr<LinkServer> game_;
    std::unique_ptr<LinkServer> chat_;
    LinkServer& Game() { return *game_; }
    LinkServer& Chat() { return *chat_; }
};

TEST_F(ShutdownTest, EveryStepRunsInOrderAndTheProgramEndsOnce) {
    const QList<ShutdownCase> cases = {
        {"chat login, videos, both libraries", 5, 1, true, true, false},
        {"no chat login, no videos, no libraries", 0, 0, false, false, false},
        {"replay library without videos", 0, 0, false, true, false},
        {"MPQ failing", 5, 1, true, true, true},
    };
    for (const ShutdownCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSharedState();
        ProgramFolderFixture folder;
        if (c.dunmere) folder.AddFile(QStringLiteral("libDunmere.so"));
        if (c.quillbay) folder.AddFile(QStringLiteral("libQuillbay.so"));
        AdList().entries.append({3, QStringLiteral("notice")});
        AdList().entries.append({100, QStringLiteral("https://web.example/bye.html")});
        AdList().entries.append({100, QStringLiteral("https://web.example/second.html")});
        ShellMain().MyInfo.userId = 100000;
        ShellMain().MyInfo.chatId = c.chatId;
        VideoList().vList.resize(c.videos);
        QObject chatWindow;
        ChatWindows().ChatForms.append(&chatWindow);
        QStringList opened;
        SetUrlOpenerHook([&](const QString& address) {
            opened << address;
            return true;
        });
        int ends = 0;
        SetProgramEndHook([&] { ++ends; });
        QStringList logLines;
        SetLogSink([&](const QString& line) { logLines << line; });

        FakeLibraries fakes;
        fakes.mpq.failing = c.mpqFails;
        RecordingView view(fakes.log);
        MainWindowLogic logic(view, fakes.Libraries(), QStringLiteral("web.example"));
        logic.Timers().switched = [&](MainTimer timer, bool on) {
            fakes.log.Add(MainTimers::Name(timer) + (on ? QStringLiteral(" on") : QStringLiteral(" off")));
        };
        const qsizetype gameBefore = Game().Received().size();
        const qsizetype chatBefore = Chat().Received().size();
        QElapsedTimer took;
        took.start();
        logic.Form_Unload();
        const qint64 elapsed = took.elapsed();
        logic.Form_Unload();  // a close request while ending

        QStringList expected = {QStringLiteral("TimerKeepAlive off"), QStringLiteral("TimerEnterRoom off"),
                                QStringLiteral("TimerChatBuffer off"), QStringLiteral("TimerUpdateState off"),
                                QStringLiteral("TimerTessin off"), QStringLiteral("ClearMsgBoxPool")};
        if (c.dunmere) expected << QStringLiteral("UDP_Close");
        expected << QStringLiteral("SFMpqDestroy") << QStringLiteral("DestroyOutlines") << QStringLiteral("Icon_Del")
                 << QStringLiteral("UnSubAllForms");
        if (c.quillbay && c.videos > 0) {
            expected << QStringLiteral("KSW_ClearActiveVideo 1") << QStringLiteral("KSW_EndVideo 1");
        }
        if (c.quillbay) expected << QStringLiteral("KSW_Destroy");
        EXPECT_EQ(fakes.log.lines, expected);
        EXPECT_EQ(logLines.contains(QStringLiteral("程序结束，同时关闭视频服务，清空视频列表")), c.quillbay && c.videos > 0);
        EXPECT_EQ(logLines.contains(QStringLiteral("Form_Unload  frmMain:  err48 = SFMpqDestroy: no MPQ library")),
                  c.mpqFails);
        EXPECT_EQ(opened, QStringList({QStringLiteral("https://web.example/bye.html")}));
        EXPECT_TRUE(Net().IsClosing);
        EXPECT_TRUE(ShellMain().IsQuit);
        EXPECT_GE(elapsed, 50);
        EXPECT_GE(view.pumps, 1);
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(ChatWindows().ChatForms.at(1)->isNull()) << "references cleared, windows kept";

        ASSERT_TRUE(testkit::WaitUntil([&] { return Game().Received().size() == gameBefore + 1; }))
            << logLines.join(QLatin1Char('\n')).toStdString();
        const testkit::ServerMessage& leave = Game().Received().last();
        EXPECT_EQ(leave.cmdType, 4);
        EXPECT_EQ(leave.fields, QStringList({QStringLiteral("100000"), QStringLiteral("0"), QStringLiteral("0")}));
        EXPECT_TRUE(Game().LastPeer()->BytesReceived().contains(QByteArray::fromHex("a086010000000000")));
        if (c.chatId > 0) {
            ASSERT_TRUE(testkit::WaitUntil([&] { return Chat().Received().size() == chatBefore + 1; }));
            EXPECT_EQ(Chat().Received().last().cmdType, 107);
            EXPECT_TRUE(Chat().LastPeer()->BytesReceived().contains(QByteArray::fromHex("0500000002")));
        } else {
            // A keep-alive the client's chat link sends now arrives after
            // anything the unload sent: it is the only new message.
            ASSERT_NE(Net().ChatNet, nullptr);
            Net().ChatNet->SendMessage(102, QStringLiteral("1"));
            ASSERT_TRUE(testkit::WaitUntil([&] { return Chat().Received().size() > chatBefore; }));
            EXPECT_EQ(Chat().Received().size(), chatBefore + 1) << "no chat login: no 107";
            EXPECT_EQ(Chat().Received().last().cmdType, 102);
        }
    }
}

TEST_F(ShutdownTest, TheExitPageOpensOnlyForAWebAddress) {
    for (const QString& page : {QStringLiteral("file:///x"), QStringLiteral("/battle/bye.html"), QStringLiteral("javascript:alert(1)")}) {
        ResetSharedState();
        ProgramFolderFixture folder;
        AdList().entries.append({100, page});
        QStringList opened;
        SetUrlOpenerHook([&](const QString& address) {
            opened << address;
            return true;
        });
        SetProgramEndHook([] {});
        QStringList logLines;
        SetLogSink([&](const QString& line) { logLines << line; });
        FakeLibraries fakes;
        RecordingView view(fakes.log);
        MainWindowLogic logic(view, fakes.Libraries(), QStringLiteral("web.example"));
        logic.Form_Unload();
        EXPECT_TRUE(opened.isEmpty()) << page.toStdString();
        EXPECT_TRUE(logLines.contains(
            QStringLiteral("OpenUrl  Mod_Function:  refused to open \"%1\": not an absolute http or https address").arg(page)))
            << logLines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(ShellMain().IsQuit);
    }
}

}  // namespace
}  // namespace korvath::test
