#include "client/shellmain/RoomEntryCalls.h"

#include "client/support/ErrorLog.h"

namespace korvath {
namespace {

RoomEntryCalls& Installed() {
    static RoomEntryCalls calls;
    return calls;
}

}  // namespace

void InstallRoomEntryCalls(RoomEntryCalls calls) { Installed() = std::move(calls); }

const RoomEntryCalls& RoomEntryWindows() { return Installed(); }

void LogMissingRoomCall(const char* what) {
    WriteLog(QStringLiteral("room entry: no window answers \"%1\"").arg(QLatin1String(what)));
}

}  // namespace korvath
