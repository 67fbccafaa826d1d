#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvath {

// The typed senders of the game link that go through GameNet's SendMessage.
// Each writes its arguments as text fields in the order given (numbers in
// decimal), joins them with the zero character and sends them as its type.
// Numbers are not checked here: one that does not fit its field is logged by
// the codec and the message still goes out with its table's length. Without
// a GameNet link nothing is sent. The first argument of every room message is
// my seat on the room server.

// MsgLogin
void SendMsg_1(const QString& account, const QString& pwdHash, const QString& version, const QString& pwdHash2);
// MsgEnterRoom
void SendMsg_2(const QString& account, int userId, int one, int roomId, int tag);
// MsgLeaveRoom
void SendMsg_4(int userId, int leaveKind, int roomId);
// MsgRoomChat
void SendMsg_6(int userId, int lineKind, const QString& text);
// MsgRoomRejoin: the type has no send table, so nothing goes out.
void SendMsg_10(int userId, int seat, int roomId);
// MsgRoomKeepAlive
void SendMsg_29(int seat);
// MsgMatchQueue
void SendMsg_42(int seat, int request);
// MsgMatchTeamRequest
void SendMsg_46(int seat, int request, int value);
// MsgMatchLeave
void SendMsg_48(int seat);
// MsgGameKey
void SendMsg_50(int seat, int gameId);
// MsgGameKeyUpload
void SendMsg_51(int seat, int gameId, const QString& keyText);
// MsgRegroup
void SendMsg_53(int seat, int answer);
// MsgVideoList
void SendMsg_57(int seat, int roomId, int listKind);
// MsgHostList
void SendMsg_63(int seat, int roomId, int zero);
// MsgCreateHost: with an option count above 0 every element of `options`
// (key, value, key, value …) follows the fixed fields.
void SendMsg_65(int seat, const QString& hostName, int mapId, const QString& command, int optionCount,
                const QStringList& options);
// MsgHostTeam: options as with SendMsg_65; key 3 is the password.
void SendMsg_66(int seat, int hostId, const QString& hostName, int mapId, const QString& command, int optionCount,
                const QStringList& options);
// MsgJoinHost
void SendMsg_67(int seat, int hostId, const QString& hostName, int action, int password);
// MsgHostSeat
void SendMsg_68(int seat, int hostId, int fromSlot, int toSlot);
// MsgHostReady
void SendMsg_69(int seat, int hostId, int slot, int state);

// MsgRoomVoice, a byte body through GameNet's SendByteMessage: seat (2 bytes,
// low first), frame type (1 byte: 1 voice data, 2 acknowledgement, 3 stop),
// check id (2 bytes, low first), then the first `length` bytes of `data`. A
// length outside the data is logged and nothing is sent.
void SendMsg_110(int seat, int frameType, int checkId, const QByteArray& data, int length);

}  // namespace korvath
