#pragma once

#include "client/support/CallTable.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace korvath {

// The room chat panel's rules, apart from its window: what a typed line
// sends, when it is too soon, the keys that send, where a face code goes.

// The last room line: the tick it was sent at and whether one was sent at
// all (the tick alone cannot tell, it may be 0). Kept for the whole run.
struct RoomChatState {
    uint32_t LastRoomChatTime = 0;
    bool lineSent = false;
};
RoomChatState& RoomChat();

// What the rules reach outside the room and chat links; installed by the
// windows that own them (the key-word filter, the room chat queue).
struct RoomChatServices {
    // Masks the chat key words of a line.
    std::function<void(QString& text)> filterKeyWords;
    // Hands a system line (kind, name, text) to the room chat as a received
    // one would arrive.
    std::function<void(const QStringList& fields)> systemLine;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"filterKeyWords", &RoomChatServices::filterKeyWords},
                          CallMember{"systemLine", &RoomChatServices::systemLine}};
    }
};
void SetRoomChatServices(RoomChatServices services);
const RoomChatServices& InstalledRoomChatServices();
KORVATH_CALL_TABLE(RoomChatServices, InstalledRoomChatServices);

enum class RoomChatSent { Nothing, GmLine, RoomLine, TooFast };

// Sends the input line: "GM:" lines to the chat server as game-master
// lines, every other line to the room (key words masked, at most 200
// characters, a blank after a line with a backslash), at most one a second;
// a line too soon gives the notice "您说话的速度太快" and sends nothing.
RoomChatSent SendRoomChatLine(const QString& input);

// Enter with any modifier, or S with Alt alone.
bool IsRoomChatSendKey(int key, bool shift, bool control, bool alt);

}  // namespace korvath
