#pragma once

#include "client/catalog/pingapi/ReplayPingApi.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

class GameLinkLibraryApi;
class ReplayLibraryApi;

// What the main window calls of the MPQ archive library.
class MpqApi {
public:
    virtual ~MpqApi() = default;
    virtual bool MpqInitialize() = 0;
    virtual bool SFMpqDestroy() = 0;
    virtual QString LastError() const = 0;
};

// The process's MPQ library behind that interface.
MpqApi& ProcessMpq();

// The outside libraries the main window starts and ends; the program uses
// the process's bindings, tests recording fakes.
struct MainLibraries {
    GameLinkLibraryApi* gameLink = nullptr;
    MpqApi* mpq = nullptr;
    ReplayLibraryApi* replay = nullptr;
    // Where the replay library's ping answers go.
    PingResultCallback pingResult = nullptr;
    // The video link library's UDP_Close; false, with the reason, when it cannot be called.
    std::function<bool(QString* why)> udpClose;

    // The process's own bindings.
    static MainLibraries Process(PingResultCallback pingResult);
};

}  // namespace korvath
