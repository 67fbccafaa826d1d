#pragma once

#include "testkit/net/RoomScenario.h"

namespace testkit {

struct SampleRoomData;

// The room traffic of the sample room: the host list (in pages of 30) every
// time the client asks for it (63), the players (in pages of 50) once the
// client asked for its key layout (50), the last of the lists an entry asks
// for, then what happens in the room and the answers to the user's host
// actions, as the scenario "traffic.txt" says.
RoomScenario SampleRoomScenario(const SampleRoomData& room, const RoomScenario& traffic);

// The same for the sample room and the sample "room/scenarios/traffic.txt";
// an empty scenario when the file does not read.
RoomScenario SampleRoomScenario();

// A scenario of the sample data's "room/scenarios/" folder by file name.
std::optional<RoomScenario> SampleScenarioFile(const QString& name, QString* error = nullptr);

}  // namespace testkit
