#include "testkit/net/RoomScenarioSample.h"

#include "testkit/net/RoomPopulation.h"
#include "testkit/room/SampleRoom.h"

namespace testkit {
namespace {

constexpr int kPlayers = 5;
constexpr int kHostList = 63;
constexpr int kGameKey = 50;
constexpr int kHostsPerPage = 30;

}  // namespace

RoomScenario SampleRoomScenario(const SampleRoomData& room, const RoomScenario& traffic) {
    RoomScenario scenario;
    QList<ScenarioAction>& hostPages = scenario.answers[kHostList];
    for (qsizetype first = 0; first < room.hosts.size(); first += kHostsPerPage) {
        const qsizetype count = qMin<qsizetype>(kHostsPerPage, room.hosts.size() - first);
        QStringList fields{QStringLiteral("{room}"), QStringLiteral("0"), QString::number(count)};
        for (qsizetype i = first; i < first + count; ++i) fields << room.hosts[i].Fields();
        hostPages << ScenarioAction::Message(kHostList, fields);
    }
    ScenarioStep players;
    players.onType = kGameKey;
    for (const QStringList& page : PlayerPages(room.players)) players.actions << ScenarioAction::Message(kPlayers, page);
    scenario.steps << players;
    scenario.Append(traffic);
    return scenario;
}

RoomScenario SampleRoomScenario() {
    const std::optional<RoomScenario> traffic = SampleScenarioFile(QStringLiteral("traffic.txt"));
    return traffic ? SampleRoomScenario(SampleRoom(), *traffic) : RoomScenario{};
}

std::optional<RoomScenario> SampleScenarioFile(const QString& name, QString* error) {
    return LoadRoomScenario(QStringLiteral(KORVATH_SAMPLE_DATA "/room/scenarios/") + name, error);
}

}  // namespace testkit
