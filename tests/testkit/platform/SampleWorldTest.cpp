#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/net/NW_clsNetWork.h"
#include "platform/clock/FakeClock.h"
#include "testkit/chat/ChatServer.h"
#include "testkit/chat/ScriptedPeer.h"
#include "testkit/common/TestApplication.h"
#include "testkit/net/EventWait.h"
#include "testkit/platform/SampleWorld.h"
#include "testkit/platform/StandInPlatform.h"
#include "testkit/room/SampleRoom.h"
#include "testkit/update/UpdateService.h"
#include "testkit/web/SampleMaps.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTextStream>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using testkit::SampleWorld;
using testkit::WaitUntil;

// The stand-in on free ports with its accounts and sample world, as
// korvath-platform starts it; false when a server cannot listen or the world
// does not start.
bool StartWithSampleWorld(testkit::StandInPlatform& platform, QTextStream& out) {
    testkit::PlatformOptions options;
    options.ports = {0, 0, 0, 0};
    options.webPort = 0;
    if (!platform.Start(options, out)) return false;
    platform.AnswerAccounts();
    return platform.StartSampleWorld(out);
}

// The stand-in platform as korvath-platform runs it, on ephemeral ports, met
// by users on the client's own link code.
class SampleWorldTest : public ::testing::Test {
protected:
    // A user's room link: what arrives, by type.
    struct RoomUser {
        std::shared_ptr<korvath::NW_clsNetWork> link;
        QList<std::pair<int, QStringList>> messages;
        int voice = 0;  // message 110 bodies heard

        QList<QStringList> Of(int type) const {
            QList<QStringList> found;
            for (const auto& [t, fields] : messages)
                if (t == type) found << fields;
            return found;
        }
    };

    void SetUp() override {
        testkit::TestApplication();
        korvath::RegisterMessageTables(tables_);
        ASSERT_TRUE(StartWithSampleWorld(platform_, out_)) << report_.toStdString();
        ports_ = {links_.Game().Port(), links_.Room().Port(), links_.Chat().Port(), links_.Video().Port()};
    }

    std::unique_ptr<testkit::ScriptedPeer> LoggedIn(const QString& account) {
        auto peer = std::make_unique<testkit::ScriptedPeer>(
            tables_, *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), account));
        EXPECT_TRUE(peer->LogIn(ports_));
        return peer;
    }

    // `account` enters room `roomId` on the server at `server`.
    RoomUser& Join(const QString& account, uint32_t userId, int roomId,
                   const QString& server = QStringLiteral("127.0.0.1")) {
        users_.push_back(std::make_unique<RoomUser>());
        RoomUser& user = *users_.back();
        user.link = std::make_shared<korvath::NW_clsNetWork>(tables_);
        user.link->SetReceiveMessage([&user](int t, int, const QStringList& f) { user.messages.append({t, f}); });
        user.link->SetReceiveMessageEx([&user](int t, int, const QByteArray&) { user.voice += t == 110; });
        user.link->Connect(server, links_.Room().Port());
        EXPECT_TRUE(WaitUntil([&] { return user.link->GetConnectState() == 7; }, 5000));
        Send(user, 2, {account, QString::number(userId), "1", QString::number(roomId), "0"});
        EXPECT_TRUE(WaitUntil([&] { return !user.Of(2).isEmpty(); }, 5000));
        return user;
    }
    // Joins and asks for the room's players (50), as the client does on entry.
    RoomUser& Enter(const QString& account, uint32_t userId, int roomId,
                    const QString& server = QStringLiteral("127.0.0.1")) {
        RoomUser& user = Join(account, userId, roomId, server);
        Send(user, 50, {"7", "0"});
        return user;
    }
    static void Send(RoomUser& user, int type, const QStringList& fields) {
        user.link->SendMessage(type, fields.join(QChar(0)));
    }
    struct SharedHost {
        RoomUser& owner;
        RoomUser& joiner;
        QString name;
        QString id;
    };
    // tester_1's host in room 10, created, and tester_3 joined to it in seat 340.
    SharedHost JoinedHost() {
        RoomUser& owner = Enter(QStringLiteral("tester_1"), 10001, 10);
        const QString name = QStringLiteral("测试玩家一");
        Send(owner, 65, {"7", name, "1001", "-ap", "0"});
        EXPECT_TRUE(WaitUntil([&] { return !owner.Of(65).isEmpty(); }, 5000));
        const QString id = owner.Of(65).value(0).value(1);
        RoomUser& joiner = Enter(QStringLiteral("tester_3"), 10003, 10);
        Send(joiner, 67, {"340", id, name, "1", "0"});
        EXPECT_TRUE(WaitUntil([&] { return !joiner.Of(40).isEmpty(); }, 5000));
        return {owner, joiner, name, id};
    }
    // The player count of host `hostId` in the list of room 10 that `user`
    // asks for; "gone" when the list does not hold it.
    static QString PlayersOfHost(RoomUser& user, const QString& hostId) {
        const qsizetype before = user.Of(63).size();
        Send(user, 63, {"7", "10", "0"});
        if (!WaitUntil([&] { return user.Of(63).size() > before; }, 5000)) return QStringLiteral("no answer");
        const QStringList page = user.Of(63).last();
        for (qsizetype at = 3; at + 12 < page.size(); at += 13)
            if (page[at] == hostId) return page[at + 5];
        return QStringLiteral("gone");
    }
    // The players `user` holds: the pages of players (5), a page with a new
    // total starting over, then arrivals and leaves (7), by seat.
    static QMap<QString, QString> Listed(const RoomUser& user) {
        QMap<QString, QString> listed;
        QString total;
        for (const auto& [type, fields] : user.messages) {
            if (type == 5) {
                if (fields.value(0) != total) listed.clear();
                total = fields.value(0);
                for (qsizetype at = 4; at + 6 < fields.size(); at += 7) listed.insert(fields[at], fields[at + 5]);
            } else if (type == 7 && fields.value(0) == QLatin1String("1")) {
                listed.insert(fields.value(1), fields.value(6));
            } else if (type == 7) {
                listed.remove(fields.value(1));
            }
        }
        return listed;
    }

    korvath::MessageTables tables_;
    QString report_;
    QTextStream out_{&report_};
    testkit::PlatformLinks links_{tables_};
    testkit::UpdateService web_;
    testkit::StandInPlatform platform_{links_, web_};
    testkit::LinkPorts ports_;
    std::vector<std::unique_ptr<RoomUser>> users_;
};

TEST_F(SampleWorldTest, Vip2AnswersIsFollowedIntoHisRoomAndSpeaksThere) {
    const QString vip = QStringLiteral("贵宾玩家二");
    ASSERT_GT(platform_.Chat()->ChatIdOf(vip), 0u) << "online from the start";
    auto tester = LoggedIn(QStringLiteral("tester_1"));
    tester->Say(vip, QStringLiteral("在吗？"));
    ASSERT_TRUE(WaitUntil([&] {
        for (const QStringList& line : tester->ChatArrivals(106))
            if (line.value(3) == vip && line.value(4) == SampleWorld::kVipAnswer) return true;
        return false;
    }, 5000));

    tester->Follow(platform_.Chat()->ChatIdOf(vip), vip);
    ASSERT_TRUE(WaitUntil([&] { return !tester->ChatArrivals(108).isEmpty(); }, 5000));
    EXPECT_EQ(tester->ChatArrivals(108).first(), (QStringList{"1", vip, "1", "1", "12"}));

    // On the server the catalogue names first for his room, where the client
    // goes: his host arrives unasked, since the room makes none by itself.
    RoomUser& user = Enter(QStringLiteral("tester_1"), 10001, SampleWorld::kVipRoom, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(user.Of(2).first().value(1), QStringLiteral("测试玩家一"));
    EXPECT_EQ(user.Of(2).first().value(5), QStringLiteral("7")) << "the seat of his profile";
    ASSERT_TRUE(WaitUntil([&] { return !user.Of(5).isEmpty() && !user.Of(63).isEmpty(); }, 5000));
    EXPECT_EQ(user.Of(63).first().mid(0, 5), (QStringList{"12", "0", "1", "150", SampleWorld::kVipHost}));
    EXPECT_TRUE(WaitUntil(
        [&] { return Listed(user).size() == platform_.World()->Counts().Count(1, SampleWorld::kVipRoom); }, 10000));
    EXPECT_EQ(Listed(user).value("511"), vip);
    EXPECT_EQ(Listed(user).value("7"), QStringLiteral("测试玩家一"));
    ASSERT_TRUE(WaitUntil([&] { return user.voice > 0; }, 10000)) << "vip_2 speaks to whoever enters his room";
}

TEST_F(SampleWorldTest, EveryRoomListsAsManyPlayersAsItsCountWithTheUsersInIt) {
    const testkit::WebLogFiles& counts = platform_.World()->Counts();
    const auto allPages = [](const RoomUser& user) {
        int entries = 0;
        for (const QStringList& page : user.Of(5)) entries += page.value(3).toInt();
        return !user.Of(5).isEmpty() && entries == user.Of(5).first().value(0).toInt();
    };
    RoomUser& first = Enter(QStringLiteral("tester_1"), 10001, 11);
    ASSERT_TRUE(WaitUntil([&] { return allPages(first); }, 10000));
    // What the user holds is what the room list counts, at once.
    EXPECT_EQ(Listed(first).size(), counts.Count(1, 11));
    EXPECT_LE(Listed(first).size(), 100) << "within the room's capacity";
    const QStringList names = Listed(first).values();
    EXPECT_EQ(names.count(QStringLiteral("测试玩家一")), 1);
    EXPECT_FALSE(names.contains(QStringLiteral("贵宾玩家二"))) << "in his own room";
    // The user's own entry has the head and level of his login.
    const QStringList page = first.Of(5).last();
    EXPECT_EQ(page.mid(page.size() - 7), (QStringList{"7", "9999", "1", "0", "0", QStringLiteral("测试玩家一"), "0"}));

    const QStringList arrival{"1", "340", "1", "1", "0", "0", "测试玩家三"};
    RoomUser& second = Enter(QStringLiteral("tester_3"), 10003, 11);
    ASSERT_TRUE(WaitUntil([&] { return first.Of(7).contains(arrival) && allPages(second); }, 10000));
    EXPECT_EQ(Listed(first).size(), counts.Count(1, 11));
    EXPECT_EQ(Listed(second).size(), counts.Count(1, 11));
    Send(second, 4, {"10003", "11", "340"});
    ASSERT_TRUE(WaitUntil([&] { return first.Of(7).contains(QStringList{"0", "340"}); }, 5000));
    EXPECT_EQ(Listed(first).size(), counts.Count(1, 11));
}

TEST_F(SampleWorldTest, TheSampleRoomsHostsArriveOnEntryAndItsTrafficPlaysToEveryoneInIt) {
    // Two users in the room before its traffic starts, which the first one's
    // asking for the players does.
    RoomUser& user = Join(QStringLiteral("tester_1"), 10001, 11);
    RoomUser& other = Join(QStringLiteral("tester_3"), 10003, 11);
    Send(user, 50, {"7", "0"});
    ASSERT_TRUE(WaitUntil([&] { return !user.Of(63).isEmpty(); }, 5000));
    const QList<testkit::SampleHost> hosts = testkit::SampleRoom(0).hosts;
    EXPECT_EQ(user.Of(63).first().mid(0, 3), (QStringList{"11", "0", QString::number(hosts.size())}));
    EXPECT_EQ(user.Of(63).first().mid(3, 13), hosts.first().Fields());
    // The road's traffic of the room, to this user as to every other in it.
    const auto lineOf = [&](const QString& kind) {
        for (const QStringList& line : user.Of(6))
            if (line.value(0) == kind) return true;
        return false;
    };
    ASSERT_TRUE(WaitUntil([&] { return user.Of(64).size() >= 3; }, 10000));
    for (const char* kind : {"3", "5", "8"}) EXPECT_TRUE(lineOf(QString::fromLatin1(kind))) << kind;
    EXPECT_TRUE(platform_.World()->Traffic().Running());
    EXPECT_TRUE(WaitUntil([&] { return other.Of(64) == user.Of(64) && other.Of(6) == user.Of(6); }, 5000))
        << "the other user hears the same host changes and chat: " << other.Of(64).size() << " and "
        << other.Of(6).size() << " lines";
}

TEST_F(SampleWorldTest, ANewHostFillsAndItsMembersGetReady) {
    RoomUser& user = Enter(QStringLiteral("tester_1"), 10001, 10);
    Send(user, 65, {"7", QStringLiteral("我的主机"), "1001", "-ap", "0"});
    ASSERT_TRUE(WaitUntil([&] { return user.Of(69).size() == 2; }, 10000));
    EXPECT_EQ(user.Of(65).first().value(0), QStringLiteral("1"));
    ASSERT_EQ(user.Of(41).size(), 2);
    EXPECT_EQ(user.Of(41)[0].value(5), QStringLiteral("队友阿强"));
    EXPECT_EQ(user.Of(69)[0], (QStringList{"1", "1", "3"}));
    EXPECT_EQ(user.Of(69)[1], (QStringList{"1", "2", "3"}));
}

// A user who ends without leaving his room, whether his room link closes or
// only his keep-alives stop, leaves it for the others: they are told, and
// what they hold is what the room list counts.
TEST_F(SampleWorldTest, AUserWhoEndsWithoutLeavingIsToldGoneToHisRoom) {
    platform::FakeClock clock(platform::TimeGetTime());
    const testkit::WebLogFiles& counts = platform_.World()->Counts();
    const QString third = QStringLiteral("测试玩家三");
    const QStringList left{"0", "340"};
    RoomUser& first = Enter(QStringLiteral("tester_1"), 10001, 11);
    const struct {
        const char* how;
        std::function<void(RoomUser&)> end;
    } ways[] = {
        {"his room link closes", [](RoomUser& gone) { gone.link->Disconnect(); }},
        {"his keep-alives stop", [&](RoomUser&) { clock.Advance(testkit::ChatServer::kSilentMs + 1); }},
    };
    int gone = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        auto chat = LoggedIn(QStringLiteral("tester_3"));
        chat->KeepAlive();
        ASSERT_TRUE(WaitUntil([&] { return !chat->ChatArrivals(102).isEmpty(); }, 5000));
        RoomUser& second = Enter(QStringLiteral("tester_3"), 10003, 11);
        ASSERT_TRUE(WaitUntil([&] { return Listed(first).values().contains(third); }, 5000));
        way.end(second);
        ASSERT_TRUE(WaitUntil([&] { return first.Of(7).count(left) == gone + 1; }, 5000));
        ++gone;
        EXPECT_FALSE(Listed(first).values().contains(third));
        EXPECT_TRUE(WaitUntil([&] { return Listed(first).size() == counts.Count(1, 11); }, 5000))
            << Listed(first).size() << " listed, " << counts.Count(1, 11) << " counted";
    }
    EXPECT_EQ(platform_.Chat()->ChatIdOf(third), 0u);
}

// Another user joins the owner's new host in the room of automatic hosts,
// under his own name, gets ready and leaves; the owner's host is his as
// before: his change is taken, and the list counts him alone again.
TEST_F(SampleWorldTest, AnotherUsersJoinAndLeaveLeaveTheOwnersHostWhole) {
    const SharedHost host = JoinedHost();
    RoomUser& owner = host.owner;
    RoomUser& joiner = host.joiner;
    const QString& name = host.name;
    const QString& hostId = host.id;
    const auto players = [&](RoomUser& user) { return PlayersOfHost(user, hostId); };
    ASSERT_FALSE(joiner.Of(40).isEmpty());
    const QStringList team = joiner.Of(40).first();
    EXPECT_EQ(team.mid(0, 3), (QStringList{"4", "10", "2"}));
    EXPECT_EQ(team.mid(3, 10), (QStringList{"0", "0", "7", "880001", name, "0", "1", "0", "1", "0"})) << "the owner";
    EXPECT_EQ(team.mid(13, 10), (QStringList{"1", "2", "340", "880003", QStringLiteral("测试玩家三"), "0", "1", "0", "0", "0"}))
        << "the joiner as himself";
    EXPECT_EQ(players(owner), QStringLiteral("2"));
    Send(joiner, 69, {"340", hostId, "1", "3"});
    ASSERT_TRUE(WaitUntil([&] { return !joiner.Of(69).isEmpty(); }, 5000));
    EXPECT_EQ(joiner.Of(69).first(), (QStringList{"1", "1", "3"}));
    Send(joiner, 67, {"340", hostId, name, "2", "0"});
    ASSERT_TRUE(WaitUntil([&] { return joiner.Of(67).size() == 2; }, 5000));

    Send(owner, 66, {"7", hostId, name, "1002", "-ar", "0"});
    ASSERT_TRUE(WaitUntil([&] { return !owner.Of(66).isEmpty(); }, 5000));
    EXPECT_EQ(owner.Of(66).first().mid(0, 2), (QStringList{"1", hostId}));
    EXPECT_EQ(owner.Of(66).first().value(10), QStringLiteral("1002"));
    EXPECT_EQ(players(owner), QStringLiteral("1"));
}

// A client that ends while in a host: the host its owner created goes from
// the list with him, and a joiner who ends counts in it no more.
TEST_F(SampleWorldTest, AnOwnersHostGoesWithHisLinkAndAJoinerWhoEndsCountsNoMore) {
    const SharedHost host = JoinedHost();
    ASSERT_EQ(PlayersOfHost(host.owner, host.id), QStringLiteral("2"));
    host.joiner.link->Disconnect();
    EXPECT_TRUE(WaitUntil([&] { return PlayersOfHost(host.owner, host.id) == QLatin1String("1"); }, 5000))
        << "the joiner who ended";

    RoomUser& other = Enter(QStringLiteral("tester_3"), 10003, 10);
    ASSERT_EQ(PlayersOfHost(other, host.id), QStringLiteral("1"));
    host.owner.link->Disconnect();
    EXPECT_TRUE(WaitUntil([&] { return PlayersOfHost(other, host.id) == QLatin1String("gone"); }, 5000))
        << "the owner who ended";
}

// A user in the room of automatic hosts is told of every host that comes,
// changes or goes there while he is in it, as the others are: the owner of
// the host he joins and leaves sees its count follow, and the host goes
// when its owner's client ends, whether the owner left it before or not.
TEST_F(SampleWorldTest, TheOthersInTheRoomAreToldOfEachHostThatComesChangesAndGoes) {
    RoomUser& other = Enter(QStringLiteral("tester_3"), 10003, 10);
    const QString name = QStringLiteral("测试玩家一");
    // The change (64) a user got last, from its kind on: ids or host entries
    // cut to id, name and players.
    const auto last = [](const RoomUser& user) {
        const QStringList change = user.Of(64).value(user.Of(64).size() - 1);
        return change.value(1) == QLatin1String("1") ? change : change.mid(0, 5) << change.value(8);
    };
    for (const bool leftFirst : {false, true}) {
        SCOPED_TRACE(leftFirst ? "the owner left his host, then his client ended" : "his client ended in his host");
        RoomUser& owner = Enter(QStringLiteral("tester_1"), 10001, 10);
        Send(owner, 65, {"7", name, "1001", "-ap", "0"});
        ASSERT_TRUE(WaitUntil([&] { return !owner.Of(65).isEmpty(); }, 5000));
        const QString id = owner.Of(65).first().value(1);
        ASSERT_TRUE(WaitUntil([&] { return last(other) == QStringList{"10", "3", "1", id, name, "1"}; }, 5000));

        Send(other, 67, {"340", id, name, "1", "0"});
        ASSERT_TRUE(WaitUntil([&] { return last(owner) == QStringList{"10", "2", "1", id, name, "2"}; }, 5000));
        Send(other, 67, {"340", id, name, "2", "0"});
        ASSERT_TRUE(WaitUntil([&] { return last(owner) == QStringList{"10", "2", "1", id, name, "1"}; }, 5000));
        if (leftFirst) {
            Send(owner, 67, {"7", id, name, "2", "0"});
            ASSERT_TRUE(WaitUntil([&] { return owner.Of(67).size() == 1; }, 5000));
            EXPECT_EQ(PlayersOfHost(other, id), QStringLiteral("1")) << "listed while he runs";
        }
        const qsizetype changes = other.Of(64).size();
        owner.link->Disconnect();
        ASSERT_TRUE(WaitUntil([&] { return other.Of(64).size() > changes; }, 5000));
        EXPECT_EQ(last(other), (QStringList{"10", "1", "1", id}));
        EXPECT_EQ(PlayersOfHost(other, id), QStringLiteral("gone"));
    }
}

// A client killed in a room closes its link there: its user is out at once
// for a private line (not a minute later, when his keep-alive would lapse).
// A client's link to the game server closes the same way when it moves into
// a room: one killed in no room is out once that link stays closed longer
// than a move takes, and a line sent to him meanwhile is answered as not
// delivered, never echoed as delivered. After his next log-in he is in no
// room for whoever follows him.
TEST_F(SampleWorldTest, AKilledUserIsOutAtOnceAndInNoRoomAfterHisNextLogIn) {
    platform::FakeClock clock(platform::TimeGetTime());
    const QString third = QStringLiteral("测试玩家三");
    auto tester = LoggedIn(QStringLiteral("tester_1"));
    const auto follow = [&] {
        const qsizetype before = tester->ChatArrivals(108).size();
        tester->Follow(platform_.Chat()->ChatIdOf(third), third);
        return WaitUntil([&] { return tester->ChatArrivals(108).size() > before; }, 5000) ? tester->ChatArrivals(108).last()
                                                                                          : QStringList();
    };
    const struct {
        const char* where;
        int roomId;  // 0: none
        uint32_t waitMs;
    } ways[] = {{"killed in a room", 11, 0}, {"killed in no room", 0, testkit::ChatServer::kMovingMs + 1}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.where);
        auto killed = LoggedIn(QStringLiteral("tester_3"));
        const qsizetype alive = killed->ChatArrivals(102).size();
        killed->KeepAlive();
        ASSERT_TRUE(WaitUntil([&] { return killed->ChatArrivals(102).size() > alive; }, 5000));
        if (way.roomId != 0) {
            ASSERT_TRUE(killed->EnterRoom(ports_, way.roomId));
        }
        EXPECT_EQ(follow().value(4), QString::number(way.roomId));

        killed.reset();
        ASSERT_TRUE(WaitUntil([&] { return !links_.Linked(QStringLiteral("tester_3")); }, 5000));
        const qsizetype lines = tester->ChatArrivals(106).size();
        tester->Say(third, QStringLiteral("在吗"));
        clock.Advance(way.waitMs);
        ASSERT_TRUE(WaitUntil([&] { return platform_.Chat()->ChatIdOf(third) == 0; }, 5000));
        ASSERT_TRUE(WaitUntil([&] { return tester->ChatArrivals(106).size() > lines; }, 5000));
        EXPECT_EQ(tester->ChatArrivals(106).mid(lines),
                  (QList<QStringList>{{"0", "0", third, QStringLiteral("测试玩家一"), "在吗"}}))
            << "shown to the sender as not delivered, and only so";

        auto again = LoggedIn(QStringLiteral("tester_3"));
        EXPECT_EQ(follow(), (QStringList{"1", third, "0", "0", "0"}));
    }
}

// A client moving its link from the game server to a room's server stays
// online, and the lines that reached the server while it had no link reach
// it once it has one, in their order; the sender's lines to anyone else go
// on meanwhile.
TEST_F(SampleWorldTest, AUserMovingIntoARoomStaysOnlineAndGetsTheLinesSentMeanwhile) {
    platform::FakeClock clock(platform::TimeGetTime());
    const QString third = QStringLiteral("测试玩家三");
    const QString vip = QStringLiteral("贵宾玩家二");
    auto tester = LoggedIn(QStringLiteral("tester_1"));
    auto moving = LoggedIn(QStringLiteral("tester_3"));
    moving->CloseGameLink();
    ASSERT_TRUE(WaitUntil([&] { return !links_.Linked(QStringLiteral("tester_3")); }, 5000));
    tester->Say(third, QStringLiteral("进房间了吗"));
    tester->Say(vip, QStringLiteral("他在换房间"));
    tester->Say(third, QStringLiteral("等你"));
    // The sample world's vip_2 is online: the line to him is echoed as
    // delivered at once, before the answer to a search asked after it.
    tester->Search(2, QStringLiteral("nobody"));
    ASSERT_TRUE(WaitUntil([&] { return !tester->ChatArrivals(109).isEmpty(); }, 5000));
    const auto toVip = [&] {
        for (const QStringList& line : tester->ChatArrivals(106))
            if (line.value(2) == vip && line.value(4) == QStringLiteral("他在换房间")) return line.value(0) != "0";
        return false;
    };
    EXPECT_TRUE(toVip()) << "a line to someone else does not wait behind the lines to the one moving";
    EXPECT_TRUE(moving->ChatArrivals(106).isEmpty());
    clock.Advance(testkit::ChatServer::kMovingMs / 2);
    ASSERT_TRUE(moving->EnterRoom(ports_, 11));
    clock.Advance(testkit::ChatServer::kMovingMs);
    ASSERT_TRUE(WaitUntil([&] { return moving->ChatArrivals(106).size() == 2; }, 5000)) << "the lines waited for his link";
    EXPECT_EQ(moving->ChatArrivals(106)[0].value(4), QStringLiteral("进房间了吗"));
    EXPECT_EQ(moving->ChatArrivals(106)[1].value(4), QStringLiteral("等你"));
    EXPECT_NE(platform_.Chat()->ChatIdOf(third), 0u) << "still online after the move";
    EXPECT_EQ(tester->ChatArrivals(106).last().value(0), QString::number(platform_.Chat()->ChatIdOf(QStringLiteral("测试玩家一"))))
        << "echoed to the sender as delivered";
}

TEST_F(SampleWorldTest, TheCataloguesMapsAreOnTheWebHostWithTheirDigests) {
    QNetworkAccessManager net;
    const QString name = QStringLiteral("Tidecliff_3C_8.3.w3x");
    std::unique_ptr<QNetworkReply> reply(net.get(QNetworkRequest(web_.Host().Url(QStringLiteral("/maps/") + name))));
    ASSERT_TRUE(WaitUntil([&] { return reply->isFinished(); }, 20000));
    const QByteArray bytes = reply->readAll();
    EXPECT_EQ(bytes.size(), 1843200);
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(), "e64be6b27d7369caa7be9ddcd4a8fca3")
        << "the catalogue's digest";
}

// What the platform prints is every message a user's client sends; vip_2,
// its own scripted peer, logs in and answers unprinted unless asked for.
TEST(SampleWorldReportTest, UsersMessagesArePrintedAndVip2sOnlyWhenAsked) {
    testkit::TestApplication();
    korvath::MessageTables tables;
    korvath::RegisterMessageTables(tables);
    const QString vip = QStringLiteral("贵宾玩家二");
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "vip_2's messages asked for" : "by default");
        QString report;
        QTextStream out(&report);
        testkit::PlatformLinks links(tables);
        links.ShowOwnPeer(asked);
        testkit::UpdateService web;
        testkit::StandInPlatform platform(links, web);
        ASSERT_TRUE(StartWithSampleWorld(platform, out)) << report.toStdString();
        testkit::ScriptedPeer tester(tables, *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), "tester_1"));
        ASSERT_TRUE(tester.LogIn({links.Game().Port(), links.Room().Port(), links.Chat().Port(), links.Video().Port()}));
        tester.Say(vip, QStringLiteral("在吗？"));
        ASSERT_TRUE(WaitUntil([&] {
            for (const QStringList& line : tester.ChatArrivals(106))
                if (line.value(4) == SampleWorld::kVipAnswer) return true;
            return false;
        }, 5000));

        EXPECT_TRUE(report.contains(QStringLiteral("game server (TCP): message 1 #1 [tester_1;********;000.001;********]")))
            << report.toStdString();
        EXPECT_TRUE(report.contains(QStringLiteral("在吗？")));
        EXPECT_EQ(report.count(QStringLiteral("game server (TCP): a client connected")), asked ? 2 : 1);
        EXPECT_EQ(report.contains(QStringLiteral("game server (TCP): message 1 #1 [vip_2;********;000.001;********]")), asked);
        EXPECT_EQ(report.contains(QStringLiteral("room server (TCP): message 2 #1 [vip_2;")), asked);
        EXPECT_EQ(report.contains(SampleWorld::kVipAnswer), asked) << "his answer";
        EXPECT_TRUE(report.contains(QStringLiteral("sample world: vip_2 (贵宾玩家二) online in room 12")));
    }
}

}  // namespace
