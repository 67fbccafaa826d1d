#pragma once

#include "client/net/MessageTables.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/ReceiveDispatch.h"

#include <memory>

namespace korvath {

// State of the transport subsystem: the message catalogue's tables, the
// receive handlers, and the two links (`GameNet` over TCP, `ChatNet` over
// UDP), which the login window creates, binds to the dispatch and connects.
struct NetState {
    MessageTables tables;
    ReceiveDispatch dispatch;
    std::shared_ptr<NW_clsNetWork> GameNet;
    std::shared_ptr<NW_clsNetWork> ChatNet;
    // Set while logging out or closing the main window, when a link that
    // drops is expected to; connecting to a server line clears it.
    bool IsClosing = false;
};

// The one instance; tests reset it with `Net() = {}`.
NetState& Net();

}  // namespace korvath
