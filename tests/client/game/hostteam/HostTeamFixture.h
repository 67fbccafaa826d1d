/*
 * Puts the shared records into a known host-team state on top of the lobby fixture and clears them
 * again afterwards. The records outlive a test, so Reset() runs at both ends.
 */
#pragma once

#include "../../lobby/LobbyFixture.h"
#include "client/game/actionbar/ActionBarCalls.h"
#include "client/game/actionbar/EnterWarBar.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/hostteam/HostTeamPanel.h"

namespace hostteamtest {

// The lobby's user (seat 7) in host 12 of room 11, a host team, a fresh
// panel; game starts are recorded.
class HostTeamTest : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        Reset();
        // Set after Reset(), which empties BarCalls(). The lambda holds this fixture's pointer, so
        // the Reset() in TearDown has to drop it before the fixture dies.
        korvath::BarCalls().startGame = [this](int32_t gameId, int16_t) { starts_.append(gameId); };
        host_ = &PutHost(0, 12, QStringLiteral("主机一"));
        korvath::Hosts().MyHostId = 12;
        korvath::Team().TeamKind = 4;
    }
    void TearDown() override {
        Reset();
        LobbyTest::TearDown();
    }
    static void Reset() {
        korvath::GameStart() = {};
        korvath::BarCalls() = {};
        korvath::EnterWar() = {};
        korvath::HostTeam().initFrame();
        korvath::HostTeam().isTeamGameBegin = nullptr;
        korvath::HostTeam().showHostList = nullptr;
    }

    // A slot taken by a member.
    static korvath::TeamSlot Member(const QString& name, uint8_t state = 2, uint8_t level = 12) {
        // Seat and number are the same for every member made here, so tests tell slots apart by
        // index and name.
        korvath::TeamSlot slot;
        slot.seat = 40;
        slot.number = 5000;
        slot.nickName = name;
        slot.state = state;
        slot.level = level;
        slot.inUse = true;
        return slot;
    }

    korvath::HostRecord* host_ = nullptr;
    QList<int32_t> starts_;
};

}  // namespace hostteamtest
