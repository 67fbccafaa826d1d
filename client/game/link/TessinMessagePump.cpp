#include "client/game/link/TessinMessagePump.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/cls_room.h"
#include "client/game/TessinPump.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/link/GameLinkMessages.h"
#include "client/shellmain/GameLinkLibrary.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"
#include "client/ui/WindowRegistry.h"
#include "platform/text/Gbk.h"

#include <memory>

namespace korvath {
namespace {

// The queue buttons answer only in a room that forms its teams itself, and
// only once the action bar was made (the pump never makes it).
bool QueueButtonsAnswer() {
    if (!ProgramWindows().FormOpen.value(QStringLiteral("frmenterwar"))) return false;
    const RoomRef& room = Catalog().CurRoom;
    return room && room->bAutoHost == 1 && room->bAutoTeam == 1;
}

// The text ends at its first zero byte, within the 256 bytes of the buffer.
QByteArray TextOfBuffer(const QByteArray& buffer) {
    constexpr qsizetype kBufferBytes = 256;
    const QByteArray held = buffer.left(kBufferBytes);
    const qsizetype zero = held.indexOf('\0');
    return zero < 0 ? held : held.left(zero);
}

// Blanks at both ends go; inner blanks stay.
QString WithoutOuterBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' ')) ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' ')) --last;
    return text.mid(first, last - first);
}

void Drop(const TessinMsgHead& head) {
    WriteLog(QStringLiteral("DealTessinMsg: type %1 value %2 is not one the client acts on; dropped")
                 .arg(head.type)
                 .arg(head.value));
}

}  // namespace

void ActOnTessinMessage(const TessinMsgHead& head, const QByteArray& text, const TessinPumpCalls& calls) {
    switch (head.type) {
    case TessinInMessage:
        CallInstalled(calls.showNotice, "DealTessinMsg showNotice", WithoutOuterBlanks(platform::FromGbk(TextOfBuffer(text))));
        return;
    case TessinInMatchQueue:
        if (head.value == 0) {
            if (GameStart().MatchQueueState == 0 && QueueButtonsAnswer())
                CallInstalled(calls.teamClick, "frmEnterWar.iBtTeam_Click", 2);
        } else if (head.value == 1) {
            if (QueueButtonsAnswer()) CallInstalled(calls.teamClick, "frmEnterWar.iBtTeam_Click", 3);
        } else {
            Drop(head);
        }
        return;
    case TessinInReplaySpeed:
        if (head.value == 0) {
            CallInstalled(calls.speedDefault, "KSW_SpeedDefault");
        } else if (head.value == 1) {
            CallInstalled(calls.speedUp, "KSW_SpeedUp");
        } else if (head.value == 2) {
            CallInstalled(calls.speedDown, "KSW_SpeedDown");
        } else {
            Drop(head);
        }
        return;
    case TessinInRecordRequest:
        if (head.value == 0) {
            CallInstalled(calls.startRecord, "StartRecord");
        } else {
            Drop(head);
        }
        return;
    default:
        Drop(head);
        return;
    }
}

void ReadTessinMessage(GameLinkLibraryApi& link, const TessinPumpCalls& calls) {
    TessinMsgHead head;
    QByteArray text;
    if (link.Tessin_ReadData(head, text) <= 0) return;
    ActOnTessinMessage(head, text, calls);
}

namespace {

std::shared_ptr<const TessinPumpCalls>& PumpCalls() {
    static std::shared_ptr<const TessinPumpCalls> calls = std::make_shared<const TessinPumpCalls>();
    return calls;
}

}  // namespace

void InstallTessinPump(GameLinkLibraryApi& link, TessinPumpCalls calls) {
    PumpCalls() = std::make_shared<const TessinPumpCalls>(std::move(calls));
    SetTessinMessageReader([&link, shared = PumpCalls()] { ReadTessinMessage(link, *shared); });
}

const TessinPumpCalls& InstalledTessinPumpCalls() { return *PumpCalls(); }

}  // namespace korvath
