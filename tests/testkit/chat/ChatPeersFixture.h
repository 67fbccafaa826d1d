#pragma once

#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "testkit/chat/ChatServer.h"
#include "testkit/chat/ScriptedPeer.h"
#include "testkit/login/LoginAnswers.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/PlatformLinks.h"

#include <QTextStream>
#include <gtest/gtest.h>
#include <memory>

namespace testkit {

// The nicknames of the sample players these tests log in as.
inline const QString kTester = QStringLiteral("测试玩家一");
inline const QString kVip = QStringLiteral("贵宾玩家二");
inline const QString kCaptain = QStringLiteral("测试玩家三");

// The stand-in's links on loopback with its chat server over the sample
// accounts and friend lists; a chat login needs the account's game login.
// Scripted peers speak to it as sample accounts.
class ChatPeersTest : public ::testing::Test {
protected:
    void SetUp() override {
        korvath::RegisterMessageTables(tables_);
        ASSERT_TRUE(links_.Start(LinkPorts{0, 0, 0, 0}, report_));
        ports_ = {links_.Game().Port(), links_.Room().Port(), links_.Chat().Port(), links_.Video().Port()};
        chat_.gameLogin = [this](const QString& account, uint32_t userId) { return logins_.LoggedIn(account, userId); };
    }
    std::unique_ptr<ScriptedPeer> Peer(const QString& account) {
        return std::make_unique<ScriptedPeer>(tables_, *FindSampleAccount(accounts_, account));
    }
    std::unique_ptr<ScriptedPeer> LoggedIn(const QString& account) {
        auto peer = Peer(account);
        EXPECT_TRUE(peer->LogIn(ports_)) << account.toStdString();
        return peer;
    }
    static bool Waits(const ScriptedPeer& peer, int cmdType, qsizetype count = 1) {
        return WaitUntil([&] { return peer.ChatArrivals(cmdType).size() >= count; }, 5000);
    }
    // Sends `cmdType` with the sender's chat id before `rest`; the next such
    // message to reach `answered` (the sender when none), empty when none comes.
    QStringList Ask(ScriptedPeer& peer, int cmdType, const QStringList& rest, ScriptedPeer* answered = nullptr) {
        ScriptedPeer& to = answered ? *answered : peer;
        const qsizetype before = to.ChatArrivals(cmdType).size();
        peer.Send(cmdType, QStringList{QString::number(peer.ChatId())} + rest);
        return Waits(to, cmdType, before + 1) ? to.ChatArrivals(cmdType).last() : QStringList();
    }

    // First, so that the servers' timers start on the application's event loop.
    QCoreApplication& app_ = TestApplication();
    korvath::MessageTables tables_;
    QString reportText_;
    QTextStream report_{&reportText_};
    PlatformLinks links_{tables_};
    QList<SampleAccount> accounts_ = LoadSampleAccounts();
    LoginAnswers logins_{links_, accounts_};
    ChatServer chat_{links_, accounts_, LoadFriendLists()};
    LinkPorts ports_;
};

}  // namespace testkit
