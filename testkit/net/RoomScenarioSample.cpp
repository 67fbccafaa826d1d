#include "testkit/net/RoomScenarioSample.h"

#include "testkit/net/HostAnswers.h"
#include "testkit/net/RoomPopulation.h"
#include "testkit/room/SampleRoom.h"
#include "testkit/sampledata/SampleDataFolder.h"

namespace testkit {
namespace {

constexpr int kPlayers = 5;
constexpr int kHostList = 63;
constexpr int kGameKey = 50;

}  // namespace

RoomScenario SampleRoomScenario(const SampleRoomData& room, const RoomScenario& traffic) {
    RoomScenario scenario;
    for (const QStringList& page : HostPages(QStringLiteral("{room}"), room.hosts))
        scenario.answers[kHostList] << ScenarioAction::Message(kHostList, page);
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
    return LoadRoomScenario(SampleDataFolder() + QStringLiteral("/room/scenarios/") + name, error);
}

}  // namespace testkit
