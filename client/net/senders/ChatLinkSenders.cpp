/*
 * Turns typed arguments into chat-link messages. The numbered senders list their fields as
 * strings, with N making text of the numbers, and hand the list to SendChat, which fetches the
 * link and passes the joined text to SendMessage. Nothing is kept between calls and nothing is
 * returned, so a caller cannot tell from here whether a message went out. The order of the fields
 * is that of the type's send table, so the two have to change together.
 */
#include "client/net/senders/ChatLinkSenders.h"

#include "client/net/NW_clsNetWork.h"
#include "client/net/senders/SenderLink.h"

#include <memory>

namespace korvath {
namespace {

QString N(int64_t number) { return QString::number(number); }

// Sends one message of the chat link, its fields joined by the zero character.
void SendChat(int cmdType, const QStringList& fields) {
    // A null link was already logged by ChatLinkFor under the name made here, such as SendMsg_104,
    // so the message is dropped without a second report.
    if (const std::shared_ptr<NW_clsNetWork> link = ChatLinkFor(QStringLiteral("SendMsg_%1").arg(cmdType))) {
        // The zero character stands between fields and not after the last: SendMsg_107(7, 2)
        // passes "7", a zero character and "2".
        link->SendMessage(cmdType, fields.join(QChar(0)));
    }
}

}  // namespace

void SendMsg_101(int32_t userId, const QString& account, const QString& nickName) {
    SendChat(101, {N(userId), account, nickName});
}

void SendMsg_102(int32_t chatId) { SendChat(102, {N(chatId)}); }

void SendMsg_103(int32_t chatId, const QString& name, const QString& note) { SendChat(103, {N(chatId), name, note}); }

void SendMsg_104(int32_t chatId, int32_t askerId, const QString& askerName, int answer) {
    SendChat(104, {N(chatId), N(askerId), askerName, N(answer)});
}

void SendMsg_105(int32_t chatId, const QString& name) { SendChat(105, {N(chatId), name}); }

// The text has to stay last: the table of 106 puts 4 + 4 + 16 + 16 = 40 bytes of fixed fields
// before its open text.
void SendMsg_106(int32_t chatId, int32_t number, const QString& toName, const QString& fromName, const QString& text) {
    SendChat(106, {N(chatId), N(number), toName, fromName, text});
}

void SendMsg_107(int32_t chatId, int state) { SendChat(107, {N(chatId), N(state)}); }

void SendMsg_108(int32_t chatId, int32_t friendId, const QString& friendName) {
    SendChat(108, {N(chatId), N(friendId), friendName});
}

// The mode has to stay the second field, because the send rule of 109 reads fields.value(1) to
// choose its table.
void SendMsg_109(int32_t chatId, int mode, const QString& name) { SendChat(109, {N(chatId), N(mode), name}); }

void SendMsg_111(int32_t chatId) { SendChat(111, {N(chatId)}); }

void SendMsg_112(int32_t chatId, const QString& teamName, const QString& teamText) {
    SendChat(112, {N(chatId), teamName, teamText});
}

void SendMsg_113(int32_t chatId, int32_t teamNumber, const QString& teamName, int page) {
    SendChat(113, {N(chatId), N(teamNumber), teamName, N(page)});
}

void SendMsg_114(int32_t chatId, const QString& nickName, int32_t teamId, const QString& note) {
    SendChat(114, {N(chatId), nickName, N(teamId), note});
}

void SendMsg_115(int32_t chatId, int32_t applicantId, int32_t teamId, const QString& applicantName, int answer) {
    SendChat(115, {N(chatId), N(applicantId), N(teamId), applicantName, N(answer)});
}

void SendMsg_116(int32_t chatId, int32_t serverTeamId) { SendChat(116, {N(chatId), N(serverTeamId)}); }

// Shares its send table with 115, so both must keep the same five kinds of field.
void SendMsg_117(int32_t chatId, int32_t serverTeamId, int32_t memberNumber, const QString& memberName, int action) {
    SendChat(117, {N(chatId), N(serverTeamId), N(memberNumber), memberName, N(action)});
}

void SendMsg_118(int32_t chatId, int32_t serverTeamId, int32_t teamId, const QString& teamName, const QString& nickName,
                 const QString& text) {
    SendChat(118, {N(chatId), N(serverTeamId), N(teamId), teamName, nickName, text});
}

void SendMsg_119(int32_t chatId, const QString& name) { SendChat(119, {N(chatId), name}); }

void SendMsg_120(int32_t chatId) { SendChat(120, {N(chatId)}); }

// The caller supplies ready text in table order, including the leading number that the other
// senders make with N. A wrong count is dropped without a log entry.
void SendMsg_123(const QStringList& fields) {
    if (fields.size() == 8) SendChat(123, fields);
}

void SendMsg_124(int32_t chatId, const QString& account, const QString& text) {
    SendChat(124, {N(chatId), account, text});
}

void SendMsg_125(int32_t chatId, const QString& inviteeName, const QString& nickName, int32_t teamId,
                 const QString& teamName) {
    SendChat(125, {N(chatId), inviteeName, nickName, N(teamId), teamName});
}

void SendMsg_126(int32_t chatId, int answer, const QString& inviterName, int32_t teamId, const QString& teamName) {
    SendChat(126, {N(chatId), N(answer), inviterName, N(teamId), teamName});
}

void SendMsg_127(int32_t chatId, int32_t serverTeamId, const QString& memberName, int flag) {
    SendChat(127, {N(chatId), N(serverTeamId), memberName, N(flag)});
}

}  // namespace korvath
