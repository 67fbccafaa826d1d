/*
 * Gives the room handler tests a full room page without windows: real panels on real lists, with
 * the remaining window calls written as text into calls_ and log lines into log_. SetUp starts the
 * panels before it installs the call tables that hand them out, and TearDown takes the tables away
 * before the base fixture ends. The helpers build host messages as text fields and read back the
 * row keys of a list.
 */
#pragma once

#include "LobbyFixture.h"
#include "client/game/GameStartCalls.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/lobby/RoomPlayerPanel.h"
#include "client/shell/PlayerCardCalls.h"
#include "client/support/ErrorLog.h"
#include "client/ui/ucList.h"
#include "tests/client/game/RecordedRoomCalls.h"

#include <QStringList>
#include <array>

namespace lobbytest {

// The lobby fixture with the room page's two panels on real lists and every
// window call the room's handlers make recorded in order, and the log kept.
class RoomTrafficTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        korvath::GameStart() = {};
        hostPanel_.initFrame();
        playerPanel_.initFrame();
        // The recorder fills in the whole table first; the entries set below then replace its
        // versions, and must do so before the table is moved into place.
        korvath::RoomPageCalls page = korvath::test::RecordedRoomPageCalls(calls_);
        page.hostList = [this] { return &hostPanel_; };
        page.roomPlayer = [this] { return &playerPanel_; };
        page.showRoomPage = [this] { calls_ << QStringLiteral("room page"); };
        korvath::InstallRoomPageCalls(std::move(page));
        korvath::InstallGameStartCalls(korvath::test::RecordedGameStartCalls(calls_));
        korvath::SetLogSink([this](const QString& line) { log_ << line; });
    }
    void TearDown() override {
        // The sink and the call tables hold closures that point into this fixture, so they must go
        // before it does. The card calls are cleared as well, since a test may install its own.
        korvath::SetLogSink(nullptr);
        korvath::InstallRoomPageCalls({});
        korvath::InstallGameStartCalls({});
        korvath::InstallPlayerCardCalls({});
        korvath::GameStart() = {};
        LobbyTest::TearDown();
    }

    // The 13 fields of a host entry.
    static QStringList Host(int id, const QString& name, const QString& ip = QStringLiteral("16777226"),
                            int state = 1, const QString& side1 = {}, const QString& side2 = {}) {
        // Numbers travel as text. The state is the ninth field and the two side names are the last
        // two, empty by default.
        return {QString::number(id), name, ip, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("3"),
                QStringLiteral("10"), QStringLiteral("0"), QString::number(state), QStringLiteral("1001"),
                QStringLiteral("-ap"), side1, side2};
    }
    // A host message's head (room, a byte or kind, the count) and its entries.
    static QStringList Page(int room, int second, const QList<QStringList>& hosts) {
        // The count comes from the list itself, so head and entries agree: two hosts give 3 + 2 x
        // 13 = 29 fields.
        QStringList fields{QString::number(room), QString::number(second), QString::number(hosts.size())};
        for (const QStringList& host : hosts) fields << host;
        return fields;
    }
    QStringList Rows(korvath::ucList& list) const {
        QStringList keys;
        for (int r = 0; r < list.ListCount(); ++r) keys << list.ListItem(r)->Key;
        return keys;
    }

    // The panels are built from the lists above them, so this order of members must be kept.
    korvath::ucList hostList_, live_, recorded_;
    korvath::HostListPanel hostPanel_{hostList_, live_, recorded_};
    std::array<korvath::ucList, 3> playerLists_;
    korvath::RoomPlayerPanel playerPanel_{{&playerLists_[0], &playerLists_[1], &playerLists_[2]}};
    QStringList calls_;
    QStringList log_;
};

}  // namespace lobbytest
