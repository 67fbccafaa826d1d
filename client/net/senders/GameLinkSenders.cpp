/*
 * Sends game-link messages in two ways. Text messages go through SendFields, or through
 * WithOptions when a list of options follows, and both end in Send, which looks up the link and
 * joins the fields. SendMsg_110 instead builds raw bytes with ByteBody and calls SendByteMessage.
 * Where a type has a send table, the arguments follow its field order, so the two have to change
 * together.
 */
#include "client/net/senders/GameLinkSenders.h"

#include "client/net/NW_clsNetWork.h"
#include "client/net/senders/SenderLink.h"
#include "client/net/senders/ByteBody.h"

namespace korvath {
namespace {

QString Field(int number) { return QString::number(number); }
// Returns a reference to the caller's own string; SendFields copies it into its list at once.
const QString& Field(const QString& text) { return text; }

void Send(int cmdType, const QStringList& fields) {
    if (const std::shared_ptr<NW_clsNetWork> link = GameLinkFor(QStringLiteral("SendMsg_%1").arg(cmdType))) {
        link->SendMessage(cmdType, fields.join(QChar(0)));
    }
}

// Numbers and texts may be mixed: overload resolution picks a Field for each argument, and the
// braces keep the order written. SendFields(42, 3, 1) gives the list "3", "1".
template <typename... Args>
void SendFields(int cmdType, const Args&... args) {
    Send(cmdType, QStringList{Field(args)...});
}

// The fixed fields, then the option texts when there are options.
QStringList WithOptions(QStringList fields, int optionCount, const QStringList& options) {
    // The count decides, not the size of the list: at 0 the options are left out even if the list
    // holds some.
    if (optionCount > 0) fields += options;
    return fields;
}

}  // namespace

void SendMsg_1(const QString& account, const QString& pwdHash, const QString& version, const QString& pwdHash2) {
    SendFields(1, account, pwdHash, version, pwdHash2);
}

void SendMsg_2(const QString& account, int userId, int one, int roomId, int tag) {
    SendFields(2, account, userId, one, roomId, tag);
}

void SendMsg_4(int userId, int leaveKind, int roomId) { SendFields(4, userId, leaveKind, roomId); }

void SendMsg_6(int userId, int lineKind, const QString& text) { SendFields(6, userId, lineKind, text); }

void SendMsg_10(int userId, int seat, int roomId) { SendFields(10, userId, seat, roomId); }

void SendMsg_29(int seat) { SendFields(29, seat); }

void SendMsg_42(int seat, int request) { SendFields(42, seat, request); }

void SendMsg_46(int seat, int request, int value) { SendFields(46, seat, request, value); }

void SendMsg_48(int seat) { SendFields(48, seat); }

void SendMsg_50(int seat, int gameId) { SendFields(50, seat, gameId); }

void SendMsg_51(int seat, int gameId, const QString& keyText) { SendFields(51, seat, gameId, keyText); }

void SendMsg_53(int seat, int answer) { SendFields(53, seat, answer); }

void SendMsg_57(int seat, int roomId, int listKind) { SendFields(57, seat, roomId, listKind); }

void SendMsg_63(int seat, int roomId, int zero) { SendFields(63, seat, roomId, zero); }

// The count is of key and value pairs, so 2 goes with four elements in the list. It is the last
// fixed field, at index 4 here and 5 in SendMsg_66.
void SendMsg_65(int seat, const QString& hostName, int mapId, const QString& command, int optionCount,
                const QStringList& options) {
    Send(65, WithOptions({Field(seat), hostName, Field(mapId), command, Field(optionCount)}, optionCount, options));
}

void SendMsg_66(int seat, int hostId, const QString& hostName, int mapId, const QString& command, int optionCount,
                const QStringList& options) {
    Send(66, WithOptions({Field(seat), Field(hostId), hostName, Field(mapId), command, Field(optionCount)}, optionCount,
                         options));
}

void SendMsg_67(int seat, int hostId, const QString& hostName, int action, int password) {
    SendFields(67, seat, hostId, hostName, action, password);
}

void SendMsg_68(int seat, int hostId, int fromSlot, int toSlot) { SendFields(68, seat, hostId, fromSlot, toSlot); }

void SendMsg_69(int seat, int hostId, int slot, int state) { SendFields(69, seat, hostId, slot, state); }

void SendMsg_110(int seat, int frameType, int checkId, const QByteArray& data, int length) {
    // The head is 2 + 1 + 2 = 5 bytes. Seat 3, frame type 1 and check id 258 give 03 00 01 02 01.
    const std::optional<QByteArray> body = ByteBody(QStringLiteral("SendMsg_110"),
                                                    Word(seat) + QByteArray(1, static_cast<char>(frameType)) + Word(checkId),
                                                    data, length);
    if (!body) return;
    if (const std::shared_ptr<NW_clsNetWork> link = GameLinkFor(QStringLiteral("SendMsg_110"))) {
        // The length passed covers head and data, 25 for 20 data bytes, so the 5 has to follow any
        // change to the head.
        link->SendByteMessage(110, length + 5, *body);
    }
}

}  // namespace korvath
