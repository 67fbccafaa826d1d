#include "client/lobby/RoomPageCalls.h"

#include "client/support/InstalledCall.h"

namespace korvath {
namespace {

template <typename Panel>
Panel* Logic(const std::function<Panel*()>& get, const char* window, const char* what) {
    Panel* panel = get ? get() : nullptr;
    if (!panel)
        LogNoWindowAnswers(QStringLiteral("%1.%2").arg(QLatin1String(window), QLatin1String(what)));
    return panel;
}

}  // namespace

RoomPageCalls& RoomPage() {
    static RoomPageCalls calls;
    return calls;
}

void InstallRoomPageCalls(RoomPageCalls calls) { RoomPage() = std::move(calls); }

HostListPanel* HostListLogic(const char* what) { return Logic(RoomPage().hostList, "frmHostList", what); }

RoomPlayerPanel* RoomPlayerLogic(const char* what) { return Logic(RoomPage().roomPlayer, "frmRoomPlayer", what); }

}  // namespace korvath
