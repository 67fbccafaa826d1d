#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace korvath {

// The typed senders of the chat-link messages. Each writes its arguments as
// text fields (numbers in decimal) and sends them on `ChatNet`; the callers
// pass `MyInfo.chatId` as the chat id. Numbers narrower than their argument's
// type reach the codec whole, so that one out of its field's range is logged
// there rather than cut short unseen.

// Log-in, friends and private chat.
void SendMsg_101(int32_t userId, const QString& account, const QString& nickName);
void SendMsg_102(int32_t chatId);
void SendMsg_103(int32_t chatId, const QString& name, const QString& note);
void SendMsg_104(int32_t chatId, int32_t askerId, const QString& askerName, int answer);
void SendMsg_105(int32_t chatId, const QString& name);
void SendMsg_106(int32_t chatId, int32_t number, const QString& toName, const QString& fromName, const QString& text);
void SendMsg_107(int32_t chatId, int state);
void SendMsg_108(int32_t chatId, int32_t friendId, const QString& friendName);
// Mode 1 searches by number (the name is then a number's text), 2 and 3 by name.
void SendMsg_109(int32_t chatId, int mode, const QString& name);

// War teams, invitations and administrator lines.
void SendMsg_111(int32_t chatId);
void SendMsg_112(int32_t chatId, const QString& teamName, const QString& teamText);
void SendMsg_113(int32_t chatId, int32_t teamNumber, const QString& teamName, int page);
void SendMsg_114(int32_t chatId, const QString& nickName, int32_t teamId, const QString& note);
void SendMsg_115(int32_t chatId, int32_t applicantId, int32_t teamId, const QString& applicantName, int answer);
void SendMsg_116(int32_t chatId, int32_t serverTeamId);
void SendMsg_117(int32_t chatId, int32_t serverTeamId, int32_t memberNumber, const QString& memberName, int action);
void SendMsg_118(int32_t chatId, int32_t serverTeamId, int32_t teamId, const QString& teamName, const QString& nickName,
                 const QString& text);
void SendMsg_119(int32_t chatId, const QString& name);
void SendMsg_120(int32_t chatId);
// The eight fields of a match-team invitation; any other number sends nothing.
void SendMsg_123(const QStringList& fields);
void SendMsg_124(int32_t chatId, const QString& account, const QString& text);
void SendMsg_125(int32_t chatId, const QString& inviteeName, const QString& nickName, int32_t teamId,
                 const QString& teamName);
void SendMsg_126(int32_t chatId, int answer, const QString& inviterName, int32_t teamId, const QString& teamName);
void SendMsg_127(int32_t chatId, int32_t serverTeamId, const QString& memberName, int flag);

}  // namespace korvath
