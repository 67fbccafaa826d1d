#pragma once

#include "testkit/net/RoomScenario.h"
#include "testkit/room/SampleRoom.h"

#include <QList>
#include <QObject>

namespace testkit {

class RoomPopulation;
struct HostAnswers;

// A room's traffic for everyone in it, round after round. The messages of a
// room scenario's steps (the sample room's "traffic.txt", which the road
// plays to one client) go to every connection in the room, each step after
// its delay: players arriving and leaving (7) through the room's population,
// so that its count follows; host changes (64) kept in the room's host list,
// so that whoever enters later gets the list as it is; chat lines (6) of
// every kind but game-begin notices, and any other message as they are. The
// scenario's answers are not played: the host answers answer. A round starts
// when someone in the room asks for its players (50) while none runs; a pause
// after it, the room comes back to how the round found it (the hosts and
// players it changed), and after another pause the next round starts while
// someone is in the room.
class RoomLife : public QObject {
public:
    RoomLife(RoomPopulation& population, HostAnswers& hosts, int roomId, RoomScenario traffic, int pauseMs);

    // Notes that a connection in room `roomId` asked for its players.
    void PlayersAsked(int roomId);

    bool Running() const { return running_; }
    int Rounds() const { return rounds_; }

private:
    void Round();
    void RunStep(int index);
    void Run(const ScenarioAction& action);
    void Restore();
    void Send(int cmdType, const QStringList& fields);

    RoomPopulation& population_;
    HostAnswers& hosts_;
    const int roomId_;
    const RoomScenario traffic_;
    const int pauseMs_;
    bool running_ = false;
    int rounds_ = 0;
    // How the round found the room, and whom it brought and took.
    QList<SampleHost> hostsBefore_;
    QList<uint32_t> arrived_;
    QList<SamplePlayer> left_;
};

}  // namespace testkit
