#pragma once

#include "testkit/net/RoomScenario.h"

#include <QObject>
#include <QStringList>

namespace testkit {

class LinkPeer;
class LinkServer;
struct ServerMessage;

// Plays a room scenario on a stand-in room server: told every message the
// server receives, it runs the steps in order as their triggers come and the
// standing answers whenever their type arrives, towards the client that
// connected last. What it could not do is written to its log.
class RoomScenarioPlayer : public QObject {
    Q_OBJECT

public:
    explicit RoomScenarioPlayer(LinkServer& server);

    // Starts a scenario from its first step; steps without a trigger run at once.
    void Play(const RoomScenario& scenario);

    // Called by the server for every message a client sent.
    void OnMessage(LinkPeer& peer, const ServerMessage& message);

    int StepsRun() const { return next_; }
    bool Finished() const { return next_ >= scenario_.steps.size(); }
    const QStringList& Log() const { return log_; }

private:
    void RunReady();
    void RunStep(int index, int generation);
    void Run(const QList<ScenarioAction>& actions);

    LinkServer& server_;
    RoomScenario scenario_;
    int next_ = 0;
    bool waiting_ = false;  // the next step's delay is running
    int generation_ = 0;    // a new Play makes pending delays void
    QString room_;          // the room id of the client's last entry request
    QStringList log_;
};

}  // namespace testkit
