/*
 * Gives lobby tests a known starting state and the means to look at what the client did. The state
 * lives in shared objects reached through functions such as Catalog() and Hosts(), so it is
 * cleared both before and after each test. SetUp connects a fake game link, clears the state, then
 * fills in a game, a room and the user; tests change these through room_, Hosts() and PutHost.
 * Results are read back from the state itself, from the frames Sent() decodes and from the message
 * boxes kept in boxes_.
 */
#pragma once

#include "../net/senders/SenderTestSupport.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/cls_room.h"
#include "client/game/GameFileChecks.h"
#include "client/game/team/Team.h"
#include "client/lobby/PlayerLists.h"
#include "client/net/MsgFrame.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatForms.h"
#include "client/social/FriendRoster.h"
#include "client/social/MyWarTeam.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/video/VideoInfos.h"
#include "platform/clock/FakeClock.h"

#include <memory>
#include <vector>

namespace lobbytest {

// Address value of a dotted address: its four parts in memory order.
inline int32_t Address(int a, int b, int c, int d) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) | (static_cast<uint32_t>(b) << 8) |
                                (static_cast<uint32_t>(c) << 16) | (static_cast<uint32_t>(d) << 24));
}

// A map group of (id, file name, display name) maps.
inline korvath::MapGroup Group(std::initializer_list<std::tuple<int16_t, const char*, const char*>> maps) {
    // The group's lists run in parallel, one entry per map at the same index, so msi gets a 0 for
    // each map to keep the lengths equal.
    korvath::MapGroup group;
    group.num = static_cast<int16_t>(maps.size());
    for (const auto& [id, file, caption] : maps) {
        group.mid.append(id);
        group.mna.append(QString::fromUtf8(file));
        group.caption.append(QString::fromUtf8(caption));
        group.msi.append(0);
    }
    return group;
}

// Fresh lobby state: game 1 with two map groups and three servers (the
// second and third share an address), the user in room 11 at seat 7, game
// link on a fake socket, message boxes recorded, checks passing.
class LobbyTest : public nettest::SenderTest {
protected:
    void SetUp() override {
        SenderTest::SetUp();
        socket_ = ConnectFakeGameNet();
        // Must come before the lines below, since it replaces the catalog and user data they fill
        // in.
        ResetState();
        korvath::GameInfo game;
        game.id = 1;
        game.mapGroupCount = 2;
        game.mapGroups.append(Group({{1001, "DotA_Runeward_6.83d.w3x", "Runeward 6.83d"},
                                     {1002, "dota_x.w3x", "dota x"},
                                     {1003, "DotA.w3x", ""}}));
        game.mapGroups.append(Group({{1001, "Second.w3x", "Second"}, {2001, "Other.w3x", "Other"}}));
        game.ipCount = 3;
        game.ipValue.append(Address(10, 0, 0, 1));
        game.ipValue.append(Address(10, 0, 0, 2));
        game.ipValue.append(Address(10, 0, 0, 2));
        // One entry more than there are servers: the first server's ping is at index 1.
        game.ping = {300, 80, 30, 200};
        korvath::Catalog().GameList.append(std::move(game));
        korvath::Catalog().CurGameId = 1;
        korvath::Catalog().CurRoomId = 11;
        room_ = std::make_shared<korvath::cls_room>();
        room_->roomid = 11;
        room_->roomName = QStringLiteral("新手区一");
        room_->MapsIndex = 1;
        room_->mapNum = 3;
        // The catalog and the fixture share this one room object, so a test that sets
        // room_->roomType changes what the client code sees.
        korvath::Catalog().CurRoom = room_;
        korvath::ShellMain().MyInfo.playerinfo.seat = 7;
        korvath::ShellMain().MyInfo.nickName = QStringLiteral("我自己");
        korvath::SetMessageBoxPool([this](const korvath::MsgBoxRequest& box) { boxes_.push_back(box); });
    }
    void TearDown() override {
        // The recorder set in SetUp captures this fixture, so it is removed before the fixture
        // goes away.
        korvath::SetMessageBoxPool(nullptr);
        ResetState();
        SenderTest::TearDown();
    }

    static void ResetState() {
        korvath::Catalog() = {};
        korvath::Hosts() = {};
        korvath::VideoInfos() = {};
        korvath::FriendRoster() = {};
        korvath::PlayerLists() = {};
        korvath::MyWarTeam() = {};
        korvath::Team() = {};
        korvath::GameFileChecks() = {};
        korvath::ShellMain() = {};
        korvath::ProgramWindows() = {};
        korvath::MyLogin() = {};
        korvath::ChatWindows() = {};
        // These follow the reset of GameFileChecks() above, which would wipe them. A test that
        // needs a failing or real check replaces them afterwards.
        korvath::GameFileChecks().checkGamePath = [](int32_t) { return true; };
        korvath::GameFileChecks().checkGameMap = [](int32_t, int16_t) { return true; };
        korvath::GameFileChecks().checkGameMapById = [](int32_t, int16_t) { return true; };
    }

    // Puts a host into slot `slot`, growing the table as the receive handlers do.
    static korvath::HostRecord& PutHost(int16_t slot, int16_t id, const QString& name, uint8_t state = 1) {
        // Each pass below asks for a free slot, and one that reuses a deleted slot leaves HostNum
        // unchanged. Fill slots upwards from 0 with the lower ones in use, so that the table grows
        // to the slot wanted.
        korvath::HostTable& table = korvath::Hosts();
        while (table.HostNum <= slot) korvath::GetHostIndex(0, 1);
        korvath::HostRecord& host = table.RoomHosts[slot];
        // Clears what an earlier host left, such as its side names, before the new values go in.
        // The returned reference points into RoomHosts and may dangle once the list grows.
        host = {};
        host.inUse = 1;
        host.hostId = id;
        host.hostName = name;
        host.hostState = state;
        return host;
    }

    // Bodies of the frames sent on the game link, by type.
    QList<std::pair<int, QByteArray>> Sent() const {
        // Byte 4 of a frame holds its type, read as unsigned so that types above 127 stay
        // positive; the header is cut off to leave the body.
        QList<std::pair<int, QByteArray>> frames;
        for (const QByteArray& frame : socket_->sent)
            frames.append({static_cast<unsigned char>(frame[4]), frame.mid(korvath::kFrameHeaderSize)});
        return frames;
    }

    platform::FakeClock clock_{0};
    platform::FakeSocketControl* socket_ = nullptr;
    std::shared_ptr<korvath::cls_room> room_;
    std::vector<korvath::MsgBoxRequest> boxes_;
};

}  // namespace lobbytest
