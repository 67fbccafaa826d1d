#include "client/social/ChatRouting.h"

#include "client/shellmain/GameLinkLibrary.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatFormApi.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatForms.h"
#include "client/social/FriendRoster.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/support/ErrorLog.h"
#include "platform/text/Gbk.h"

#include <QTime>

namespace korvath {
namespace {

constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFailure = 92 | (155 << 8) | (163 << 16);
const QString kCrLf = QStringLiteral("\r\n");

void WriteThroughLibrary(const QByteArray& text) {
    TessinLibrary& library = Tessin();
    if (library.Tessin_WriteData(2, 0, 0, text, 0) == GameLinkLibraryApi::kUnavailable &&
        !library.LastError().isEmpty())
        WriteLog(QStringLiteral("Tessin_WriteData 2: %1").arg(library.LastError()));
}

GameChatLine& GameLine() {
    static GameChatLine line = WriteThroughLibrary;
    return line;
}

WaitingChatAlert& WaitingAlert() {
    static WaitingChatAlert alert;
    return alert;
}

// The window of a friend I wrote to: his slot's name when he is in the list
// (the same text), else the name itself.
int16_t WindowOfMyLine(const QString& toName) {
    const FriendInfo* slot = FriendRoster().FriendList.at(FindFriendSlot(toName));
    return FindChatForm(slot ? slot->NickName : toName);
}

void Show(int16_t index) {
    if (ChatFormApi* form = ChatFormAt(index)) form->Display();
}

}  // namespace

ChatFormApi* ChatFormAt(int16_t index) {
    const QPointer<QObject>* slot = ChatWindows().ChatForms.at(index);
    return slot ? dynamic_cast<ChatFormApi*>(slot->data()) : nullptr;
}

QString ChatTimeText() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

void SetGameChatLine(GameChatLine line) { GameLine() = line ? std::move(line) : WriteThroughLibrary; }

void SetWaitingChatAlert(WaitingChatAlert alert) { WaitingAlert() = std::move(alert); }

void DoFriendChatMsg(int16_t formIndex, const QString& text, bool isMine, bool delivered) {
    ChatFormApi* form = ChatFormAt(formIndex);
    if (!form) return;
    const QString who = isMine ? ShellMain().MyInfo.nickName : form->Tag();
    form->AppendChat(who + QLatin1Char(' ') + ChatTimeText() + kCrLf, kYellow);
    form->AppendChat(QLatin1Char(' ') + text + kCrLf, kWhite);
    // The failure line ends with its own line break, as the war team's does,
    // so that the next line's head starts on a line of its own.
    if (isMine && !delivered)
        form->AppendChat(kCrLf + QStringLiteral("  给好友 ") + form->Tag() +
                             QStringLiteral(" 发送失败！可能用户已下线,或网络原因。") + kCrLf,
                         kFailure);
    if (isMine) form->ClearSpeak();
}

void RecMsg_106(const QStringList& Msg) {
    if (Msg.size() < 5) {
        WriteLog(QStringLiteral("RecMsg_106: %1 fields, 5 expected").arg(Msg.size()));
        return;
    }
    const QString& toName = Msg[2];
    const QString& fromName = Msg[3];
    const QString& text = Msg[4];
    const QString& me = ShellMain().MyInfo.nickName;
    const bool undelivered = Msg[0].trimmed() == QLatin1String("0");
    // A window is keyed by a nickname; none is made for an empty one.
    const QString& correspondent = undelivered || toName != me ? toName : fromName;
    if (correspondent.isEmpty() || (!undelivered && toName != me && fromName != me)) {
        WriteLog(QStringLiteral("RecMsg_106: line from \"%1\" to \"%2\" dropped").arg(fromName, toName));
        return;
    }
    if (undelivered || toName != me) {
        // My line, echoed by the server or reported undelivered.
        const int16_t window = WindowOfMyLine(toName);
        if (!ChatFormAt(window)) return;
        DoFriendChatMsg(window, text, true, !undelivered);
        Show(window);
        return;
    }
    const int16_t slot = FindFriendSlot(fromName);
    const int16_t window = FindChatForm(slot ? FriendRoster().FriendList.at(slot)->NickName : fromName);
    ChatFormApi* form = ChatFormAt(window);
    if (!form) {
        WriteLog(QStringLiteral("RecMsg_106: no chat window for \"%1\"; line dropped").arg(fromName));
        return;
    }
    DoFriendChatMsg(window, text, false, true);
    if (slot && !form->IsVisible()) {
        Add2TalkList(window);
        if (WaitingAlert()) WaitingAlert()();
        else WriteLog(QStringLiteral("RecMsg_106: nothing draws attention to the waiting chat of \"%1\"").arg(fromName));
    } else {
        form->Display();
    }
    GameLine()(platform::ToGbk(fromName + QLatin1Char('[') + ChatTimeText() + QStringLiteral("]:") + text));
}

}  // namespace korvath
