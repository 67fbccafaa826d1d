#include "testkit/platform/RoomLife.h"

#include "testkit/net/HostAnswers.h"
#include "testkit/net/RoomPopulation.h"

#include <QTimer>

namespace testkit {
namespace {

constexpr int kRoomChat = 6;
constexpr int kPlayerInOut = 7;
constexpr int kHostChange = 64;
constexpr int kHostsGone = 1;
constexpr int kHostsChanged = 2;
constexpr int kHostsNew = 3;
const QString kGameBegins = QStringLiteral("6");

QString N(qint64 value) { return QString::number(value); }

}  // namespace

RoomLife::RoomLife(RoomPopulation& population, HostAnswers& hosts, int roomId, RoomScenario traffic, int pauseMs)
    : population_(population), hosts_(hosts), roomId_(roomId), traffic_(std::move(traffic)), pauseMs_(pauseMs) {}

void RoomLife::PlayersAsked(int roomId) {
    if (roomId != roomId_ || running_) return;
    running_ = true;
    Round();
}

void RoomLife::Round() {
    ++rounds_;
    hostsBefore_ = hosts_.HostsOf(roomId_);
    RunStep(0);
}

void RoomLife::RunStep(int index) {
    if (index >= traffic_.steps.size()) {
        QTimer::singleShot(pauseMs_, this, [this] {
            Restore();
            QTimer::singleShot(pauseMs_, this, [this] {
                running_ = !population_.MembersOf(roomId_).isEmpty();
                if (running_) Round();
            });
        });
        return;
    }
    QTimer::singleShot(traffic_.steps[index].delayMs, this, [this, index] {
        for (const ScenarioAction& action : traffic_.steps[index].actions) Run(action);
        RunStep(index + 1);
    });
}

void RoomLife::Run(const ScenarioAction& action) {
    if (action.kind != ScenarioAction::Kind::kMessage) return;
    // A game-begin notice is for the players of the game that begins, and no
    // user is in a sample host's game; the client shows it in a box that
    // holds the room page until it is answered.
    if (action.cmdType == kRoomChat && action.fields.value(0) == kGameBegins) return;
    QStringList fields = action.fields;
    fields.replaceInStrings(QStringLiteral("{room}"), N(roomId_));
    if (action.cmdType != kPlayerInOut) {
        Send(action.cmdType, fields);
        return;
    }
    // Arrivals: in, seat, head, level, two bytes, name; leaves: out, seat.
    const uint32_t seat = fields.value(1).toUInt();
    if (fields.value(0) == QLatin1String("1") && fields.size() == 7) {
        const SamplePlayer player{seat,
                                  fields[2].toUInt(),
                                  static_cast<uint8_t>(fields[3].toUInt()),
                                  static_cast<uint8_t>(fields[4].toUInt()),
                                  static_cast<uint8_t>(fields[5].toUInt()),
                                  fields[6],
                                  0};
        if (population_.Arrive(roomId_, player)) arrived_ << seat;
    } else if (const std::optional<SamplePlayer> left = population_.Leave(roomId_, seat)) {
        left_ << *left;
    }
}

void RoomLife::Send(int cmdType, const QStringList& fields) {
    if (cmdType == kHostChange) hosts_.Apply(fields);
    population_.TellRoom(roomId_, cmdType, fields);
}

// The round's hosts and players go back to how it found them: what it added
// goes, what it closed comes back, what it changed is changed back.
void RoomLife::Restore() {
    const QList<SampleHost> now = hosts_.HostsOf(roomId_);
    const auto find = [](const QList<SampleHost>& list, uint16_t id) -> const SampleHost* {
        for (const SampleHost& host : list)
            if (host.hostId == id) return &host;
        return nullptr;
    };
    QStringList gone;
    for (const SampleHost& host : now)
        if (!find(hostsBefore_, host.hostId)) gone << N(host.hostId);
    if (!gone.isEmpty()) Send(kHostChange, QStringList{N(roomId_), N(kHostsGone), N(gone.size())} + gone);
    for (const SampleHost& host : hostsBefore_) {
        const SampleHost* current = find(now, host.hostId);
        if (current && current->Fields() == host.Fields()) continue;
        Send(kHostChange, QStringList{N(roomId_), N(current ? kHostsChanged : kHostsNew), N(1)} + host.Fields());
    }
    for (const uint32_t seat : arrived_) population_.Leave(roomId_, seat);
    for (const SamplePlayer& player : left_) population_.Arrive(roomId_, player);
    arrived_.clear();
    left_.clear();
}

}  // namespace testkit
