/*
 * Gives tests of the team message handlers a client whose surroundings are recorded instead of
 * real. SetUp fills the program's global state with one user in one room and installs hooks that
 * write into the fixture's lists; a test then feeds a handler the fields built by Team40, Join41
 * or Leave41 and compares the lists, the chat lines and the link's writes with what it expects.
 * The globals outlive each test, so SetUp and TearDown both empty them.
 */
#pragma once

#include "client/app/GameTeamInstalls.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/cls_room.h"
#include "client/game/GameStartCalls.h"
#include "client/game/ScoreList.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/team/Team.h"
#include "client/game/team/TeamPageCalls.h"
#include "client/game/team/TeamWebCalls.h"
#include "client/game/team/TeamReplies.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/shellmain/GameLinkLibrary.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/SysMsgList.h"
#include "client/social/MyWarTeam.h"
#include "client/social/RoomChatRing.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "platform/text/Gbk.h"
#include "tests/client/game/RecordedRoomCalls.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace teamtest {

// A game link that keeps what the client writes and hands out what a test
// queued.
class FakeGameLink final : public korvath::GameLinkLibraryApi {
public:
    // One Tessin_WriteData call; its last argument is not kept, so a test cannot check it here.
    struct Written {
        int32_t type, a, b;
        QByteArray text;
    };
    // One answer for Tessin_ReadData. The head and text reach the caller only when result is above
    // 0.
    struct Queued {
        int32_t result;
        korvath::TessinMsgHead head;
        QByteArray text;
    };

    int32_t Tessin_SetProType(int32_t) override { return 0; }
    int32_t Tessin_CreateMsgProThread(korvath::TessinMsgCallback) override { return 0; }
    int32_t Tessin_WriteData(int32_t type, int32_t a, int32_t b, const QByteArray& text, int32_t) override {
        written.push_back({type, a, b, text});
        return 0;
    }
    // Takes one queued entry per call, oldest first, and counts the call even when nothing is
    // queued. An empty queue answers 0; an entry with result 0 or below is used up too, but leaves
    // head and text as the caller passed them.
    int32_t Tessin_ReadData(korvath::TessinMsgHead& head, QByteArray& text) override {
        ++reads;
        if (queued.empty()) return 0;
        // A copy, because the erase on the next line destroys the front element while its fields
        // are still needed.
        const Queued next = queued.front();
        queued.erase(queued.begin());
        if (next.result > 0) {
            head = next.head;
            text = next.text;
        }
        return next.result;
    }
    QString LastError() const override { return {}; }

    std::vector<Written> written;
    std::vector<Queued> queued;
    int reads = 0;
};

// Fresh team, room, user and window state: the user "tester_1" (number 1001,
// seat 7) in room 11 of game 1; every window call the handlers make is kept
// in `calls_` in order, pooled boxes in `boxes_`, log lines in `log_`, the
// room chat lines in the chat ring.
class TeamTrafficTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: it empties the catalog and MyInfo, which the lines below fill.
        Reset();
        korvath::GameInfo game;
        game.id = 1;
        korvath::Catalog().GameList.append(std::move(game));
        korvath::Catalog().CurGameId = 1;
        korvath::Catalog().CurRoomId = 11;
        room_ = std::make_shared<korvath::cls_room>();
        room_->roomid = 11;
        // The catalog shares this object with room_, so a test that changes room_ changes the
        // current room the handlers see.
        korvath::Catalog().CurRoom = room_;
        korvath::ShellMainState& shell = korvath::ShellMain();
        shell.MyInfo.nickName = QStringLiteral("tester_1");
        shell.MyInfo.account = QStringLiteral("tester_1");
        shell.MyInfo.playerinfo.seat = 7;
        shell.MyInfo.playerinfo.number = 1001;

        // The program's own wiring to the room page, chat and web window.
        korvath::InstallGameTeamCalls();
        korvath::InstallRoomPageCalls(korvath::test::RecordedRoomPageCalls(calls_));
        korvath::InstallGameStartCalls(korvath::test::RecordedGameStartCalls(calls_));
        korvath::RoomEntryCalls entry;
        // The box hooks answer from the fixture's flags, and shutting a box lowers its flag, so a
        // handler that asks again afterwards sees it closed.
        entry.boxVisible = [this] { return enteringBoxShown_; };
        entry.shutBox = [this] {
            enteringBoxShown_ = false;
            calls_ << QStringLiteral("shut box 1");
        };
        entry.teamBoxVisible = [this] { return teamBoxShown_; };
        entry.shutTeamBox = [this] {
            teamBoxShown_ = false;
            calls_ << QStringLiteral("shut box 2");
        };
        entry.setFlgFrm = [this](uint8_t value) { calls_ << QStringLiteral("flgFrm %1").arg(value); };
        korvath::InstallRoomEntryCalls(std::move(entry));
        // Boxes go to their own list and not to calls_, so the order between a box and a window
        // call is not recorded.
        korvath::SetMessageBoxPool([this](const korvath::MsgBoxRequest& box) { boxes_.push_back(box); });
        korvath::SetLogSink([this](const QString& line) { log_ << line; });
        korvath::SetTeamGameLink(&link_);
    }
    // The hooks installed in SetUp reach into this fixture object through this, calls_ or link_.
    // GoogleTest destroys the object after each test, so they are taken out here; a hook left in
    // place would point at freed memory in the next test.
    void TearDown() override {
        korvath::SetTeamGameLink(nullptr);
        korvath::SetLogSink(nullptr);
        korvath::SetMessageBoxPool(nullptr);
        korvath::InstallRoomEntryCalls({});
        korvath::InstallGameStartCalls({});
        korvath::InstallRoomPageCalls({});
        korvath::TeamWeb() = {};
        korvath::TeamPage() = {};
        Reset();
    }

    // Assigning GameStart() afresh empties Team() as well. Of ShellMain() just MyInfo is cleared,
    // so other shell state a test changes must be put back by that test.
    static void Reset() {
        korvath::Catalog() = {};
        korvath::GameStart() = {};
        korvath::Hosts() = {};
        korvath::Scores() = {};
        korvath::MyWarTeam() = {};
        korvath::RoomChatLines() = {};
        korvath::SysMsgList() = {};
        korvath::ShellMain().MyInfo = {};
        korvath::ProgramWindows().FormOpen.clear();
        korvath::ProgramWindows().Forms.clear();
    }

    // The room chat lines posted, each "kind|name|text".
    static QStringList ChatLines() {
        // Reading moves the ring on, so a second call returns just the lines posted since the
        // first.
        QStringList lines;
        for (QStringList line = korvath::RoomChatLines().Read(); !line.isEmpty();
             line = korvath::RoomChatLines().Read())
            lines << line.join(QLatin1Char('|'));
        return lines;
    }

    // The ten fields of a member of message 40.
    static QStringList Member(int slot, int state, int seat, int number, const QString& nick, int role = 0,
                              const QString& teamId = QStringLiteral("0")) {
        // Member(2, 1, 7, 1001, "tester_1") gives 2, 1, 7, 1001, tester_1, 3, 12, 0, 0, 0.
        return {QString::number(slot), QString::number(state), QString::number(seat), QString::number(number),
                nick,                  QStringLiteral("3"),     QStringLiteral("12"),  QStringLiteral("0"),
                QString::number(role), teamId};
    }
    // Message 40: kind, size, the members' count and the members.
    static QStringList Team40(int kind, int size, const QList<QStringList>& members) {
        // The count is taken from the list, so it agrees with the members that follow; a test of a
        // wrong count has to edit the returned fields.
        QStringList fields{QString::number(kind), QString::number(size), QString::number(members.size())};
        // Appends the member's fields one by one, not as a nested list: two members of ten fields
        // make 3 + 20 = 23 fields.
        for (const QStringList& member : members) fields << member;
        return fields;
    }
    // Message 41, a join: kind, 0, slot, seat, number, nickname and the rest.
    static QStringList Join41(int kind, int slot, int seat, const QString& nick, int number = 2002) {
        return {QString::number(kind), QStringLiteral("0"), QString::number(slot), QString::number(seat),
                QString::number(number), nick, QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("0"),
                QStringLiteral("0"), QStringLiteral("77")};
    }
    // The second field tells a leave (1) from a join (0). The seat stands at index 3 in both,
    // while the third field, the slot in a join, is always 0 here.
    static QStringList Leave41(int kind, int seat) {
        return {QString::number(kind), QStringLiteral("1"), QStringLiteral("0"), QString::number(seat)};
    }

    std::shared_ptr<korvath::cls_room> room_;
    QStringList calls_;
    std::vector<korvath::MsgBoxRequest> boxes_;
    QStringList log_;
    FakeGameLink link_;
    // Both boxes start closed; a test that needs one open sets the flag before it calls the
    // handler.
    bool enteringBoxShown_ = false;
    bool teamBoxShown_ = false;
};

}  // namespace teamtest
