#include "client/game/TessinPump.h"

#include "client/game/TessinMessages.h"
#include "client/support/ErrorLog.h"

namespace korvath {
namespace {

TessinMessageReader& Installed() {
    static TessinMessageReader reader;
    return reader;
}

}  // namespace

void DealTessinMsg() {
    std::atomic<int32_t>& count = TessinMsgCount();
    int32_t waiting = count.load();
    do {
        if (waiting <= 0) return;
    } while (!count.compare_exchange_weak(waiting, waiting - 1));
    if (Installed()) {
        Installed()();
        return;
    }
    WriteLog(QStringLiteral("DealTessinMsg: no game-link reader, one message left unread"));
}

void SetTessinMessageReader(TessinMessageReader reader) { Installed() = std::move(reader); }

}  // namespace korvath
