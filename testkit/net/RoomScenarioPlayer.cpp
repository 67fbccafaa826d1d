#include "testkit/net/RoomScenarioPlayer.h"

#include "testkit/net/LinkServer.h"

#include <QTimer>

namespace testkit {
namespace {

constexpr int kEnterRoom = 2;
constexpr int kEnterRoomIdField = 3;

}  // namespace

RoomScenarioPlayer::RoomScenarioPlayer(LinkServer& server) : server_(server) {}

void RoomScenarioPlayer::Play(const RoomScenario& scenario) {
    scenario_ = scenario;
    next_ = 0;
    waiting_ = false;
    ++generation_;
    RunReady();
}

void RoomScenarioPlayer::OnMessage(LinkPeer&, const ServerMessage& message) {
    if (message.cmdType == kEnterRoom && message.fields.size() > kEnterRoomIdField)
        room_ = message.fields[kEnterRoomIdField];
    if (const auto answer = scenario_.answers.constFind(message.cmdType); answer != scenario_.answers.cend())
        Run(*answer);
    if (!waiting_ && !Finished() && scenario_.steps[next_].onType == message.cmdType) {
        scenario_.steps[next_].onType = 0;
        RunReady();
    }
}

// Runs the steps whose trigger has come, up to one that waits for a message
// or for its delay.
void RoomScenarioPlayer::RunReady() {
    while (!waiting_ && !Finished() && scenario_.steps[next_].onType == 0) {
        const int delay = scenario_.steps[next_].delayMs;
        if (delay > 0) {
            waiting_ = true;
            QTimer::singleShot(delay, this, [this, index = next_, generation = generation_] { RunStep(index, generation); });
            return;
        }
        Run(scenario_.steps[next_++].actions);
    }
}

void RoomScenarioPlayer::RunStep(int index, int generation) {
    if (generation != generation_ || index != next_) return;
    waiting_ = false;
    Run(scenario_.steps[next_++].actions);
    RunReady();
}

void RoomScenarioPlayer::Run(const QList<ScenarioAction>& actions) {
    LinkPeer* peer = server_.LastPeer();
    if (!peer || !peer->Connected()) {
        log_ << QStringLiteral("no client connected: %1 action(s) not run").arg(actions.size());
        return;
    }
    for (const ScenarioAction& action : actions) {
        switch (action.kind) {
        case ScenarioAction::Kind::kMessage: {
            QStringList fields = action.fields;
            fields.replaceInStrings(QStringLiteral("{room}"), room_);
            if (!peer->Send(action.cmdType, fields))
                log_ << QStringLiteral("type %1 with %2 fields could not be laid out").arg(action.cmdType).arg(fields.size());
            break;
        }
        case ScenarioAction::Kind::kFrame: peer->SendRaw(action.cmdType, action.bytes); break;
        case ScenarioAction::Kind::kBytes: peer->SendBytes(action.bytes); break;
        case ScenarioAction::Kind::kClose: peer->Disconnect(); return;
        }
    }
}

}  // namespace testkit
