#pragma once

#include <functional>

namespace korvath {

// Starts uploading commentary for the replay the local War3 joined (asks the
// server for a recording). The recording's own subsystem installs the work;
// until it does, a call is logged and nothing is asked of the server.
void StartRecord();

using StartRecordWork = std::function<void()>;
void SetStartRecord(StartRecordWork work);

}  // namespace korvath
