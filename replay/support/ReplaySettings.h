#pragma once

#include <cstdint>
#include <string>

namespace quillbay {

// The fixed numbers of the library's links and files. The defaults are the
// deployment's; tests replace them (ephemeral ports, their own folders).
struct ReplaySettings {
    // The emulated LAN host: UDP announce/answer socket and War3's game
    // connection; also the port written into the rewritten game information.
    uint16_t lanPort = 6001;
    // The control listener takes the first free port of this range.
    uint16_t controlPortFirst = 6002;
    uint16_t controlPortLast = 6101;
    // War3's own LAN port, where announcements and cancels go.
    uint16_t war3LanPort = 6112;
    // Where ping probes go.
    uint16_t pingPort = 1512;
    // The library log, under the host program's folder.
    std::string logFileName = "Quillbay.log";
    // The account's own folder, where the log goes under the same name when
    // this account may not write the host folder's (another account's log,
    // or a folder closed to it).
    std::string userDataFolder;
};

}  // namespace quillbay
