#pragma once

#include "testkit/chat/Blacklists.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace testkit {

class ChatServer;
class LinkPeer;
class PlatformLinks;
struct ServerMessage;

// The stand-in chat server's blacklists, notices and invitations, beside the
// friend messages of ChatServer:
//   120 -> the asker's blacklist (n, then the n names)
//   123 kind 1 -> to the invited user (field 2), kinds 3 and 4 -> to the
//          inviter (field 1); kept away when the recipient blacklists the
//          sender
//   124 -> from a game-master account, to everyone on the chat link as
//          (chat id, the logged-in account's nickname, text); from anyone
//          else only recorded
//   125 -> to the invited user (field 1), or back to the inviter with
//          war-team number 0 when the invited user is in a sample war team
//   126 -> to the inviter (field 2) as (chat id, answer, …), beside the war
//          teams' own answer (joining the team)
// Blacklist edits (121), war-team notices (122), game-master lines (124) and
// server notices (128) go out when a test asks. Every answer takes the
// fault ChatServer has set for its type (malformed, twice, dropped, late).
class ChatNotices {
public:
    ChatNotices(PlatformLinks& links, ChatServer& chat, Blacklists lists = LoadBlacklists(),
                QStringList gameMasters = LoadGameMasters());
    ~ChatNotices();
    ChatNotices(const ChatNotices&) = delete;
    ChatNotices& operator=(const ChatNotices&) = delete;

    // The server adds or removes a name on an account's blacklist and tells
    // the user when he is online (121: 1, action, name). False when the list
    // already holds, or does not hold, the name: then nothing is told.
    bool Blacklist(const QString& account, const QString& name);
    bool Unblacklist(const QString& account, const QString& name);

    // Messages to the user a nickname names; false while he is not online.
    bool SendWarTeamNotice(const QString& nickName, int kind, const QString& text);       // 122
    bool SendGmLine(const QString& nickName, const QString& sender, const QString& text);  // 124
    bool SendNotice(const QString& nickName, const QString& text);                         // 128
    // A message of any type as given, e.g. a list whose count is above its names.
    bool SendRaw(const QString& nickName, int cmdType, const QStringList& fields);

    const Blacklists& Lists() const { return lists_; }

private:
    void AnswerBlacklist(LinkPeer& peer, const ServerMessage& m);
    void TeamInvite(const ServerMessage& m);
    void GmLine(LinkPeer& peer, const ServerMessage& m);
    void WarTeamInvite(LinkPeer& peer, const ServerMessage& m);
    void WarTeamAnswer(const ServerMessage& m);
    bool Edit(const QString& account, const QString& name, bool add);

    PlatformLinks& links_;
    ChatServer& chat_;
    Blacklists lists_;
    QStringList gameMasters_;
    // The war teams' answer to 126, which runs after this one.
    std::function<void(LinkPeer&, const ServerMessage&)> warTeamAnswer_;
};

}  // namespace testkit
