#pragma once

#include "testkit/accounts/SampleAccounts.h"
#include "testkit/chat/FriendLists.h"
#include "testkit/chat/WarTeamDirectoryServer.h"
#include "testkit/chat/WarTeamServer.h"
#include "testkit/codec/MirrorCodec.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace testkit {

class LinkPeer;
class PlatformLinks;
struct ServerMessage;

// Where the stand-in room server has a user: the game, the number of its
// room server among the game's servers (from 1) and the room.
struct RoomPlace {
    uint32_t gameId = 0;
    uint32_t server = 0;
    uint32_t roomId = 0;
};

// The stand-in chat server: chat login with the friend list, friends going
// online and offline, add-friend requests and answers, deletions, private
// chat lines, following a friend and the user search.
//   101 -> 1, a chat id (user id + 500000) and the friend list (at most 204,
//          each with the friend's chat id while online, else 0) when the
//          user id and account are logged in on the game server, else 0;
//          friends online get 107 (1, id, nickname)
//   102 -> the user is alive; one whose keep-alives stop for longer than
//          kSilentMs is taken offline as if he had sent 107 state 2, and
//          leaves his room as if his room link had closed; so is one whose
//          client ended: at once when its link closes in a room, and in no
//          room once his link has stayed closed for kMovingMs
//   107 state 2 -> friends online get 107 (2, id, nickname); the user is out
//   103 -> to a logged-in target 103 (1, asker id, asker, note), else the
//          asker gets 104 (4, 0, name)
//   104 answer 1 -> both are friends: each gets 104 (1, the other's id,
//          name, second name, number); answer 2 -> the asker gets 104 (2,
//          id, name)
//   a full list on either side (kMostFriends) takes no one: a request is
//          answered 104 (3, 0, name) at once, and an answer 1 that finds a
//          list full since is answered 104 (3, …) on both sides
//   105 -> 105 (1, name), the friend leaves the list
//   106 -> to the recipient and echoed to the sender; with the recipient
//          out only the sender gets it, field 0 = 0; a line to a recipient
//          whose link closed in no room waits until he has one again or is
//          taken offline, and the sender's later lines to him wait behind it
//   108 -> (0, name, 0, 0, 0) for a friend out, else (1, name, game,
//          server, room) as the room server has him (room 0: in none)
//   109 mode 2 -> 1 (found) or 2 (text); mode 3 -> 3 or 4
// Every answer can be scripted to arrive malformed, twice, not at all or
// after the next one.
class ChatServer {
public:
    enum class Fault { kNone, kMalformed, kDuplicate, kDrop, kLate };

    ChatServer(PlatformLinks& links, QList<SampleAccount> accounts, FriendLists friends);
    ~ChatServer();
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;

    // Whether a user id and account are logged in on the game server; the
    // chat login is refused without it. Unset: every sample account is.
    std::function<bool(const QString& account, uint32_t userId)> gameLogin;

    // The next answers of `cmdType` arrive with `fault` until another is set.
    void SetFault(int cmdType, Fault fault);

    // A user logged in on the chat link: his chat id, 0 when he is not.
    uint32_t ChatIdOf(const QString& nickName) const;
    const FriendLists& Friends() const { return friends_; }
    // The lists as a test changes them before a login.
    FriendLists& Friends() { return friends_; }

    // The most friends one chat login reply carries; a list holds no more,
    // since a friend beyond it would be lost at the next login.
    static constexpr int kMostFriends = 204;
    // A client keeps its chat login alive every 10 s after the last answer,
    // on a 1 s tick, and gives it up itself after 40 s without one: a user
    // silent for a minute is gone (killed, crashed, or his network is).
    static constexpr uint32_t kSilentMs = 60000;
    // A link to the game server that closes while its client is in no room
    // is either moving to a room's server or its client ended: the same
    // close. A moving client has its link open again within its own connect
    // guard (3 s), so one that stays closed longer is gone.
    static constexpr uint32_t kMovingMs = 5000;

    // Takes offline every user whose keep-alives stopped more than kSilentMs
    // ago, or whose link closed in no room more than kMovingMs ago and is
    // still closed, on the program's millisecond clock; then passes on the
    // lines that waited for either. Runs every second. A user is watched for
    // keep-alives from his first one, which a client sends within seconds of
    // its chat login: the stand-in's scripted users keep nothing alive and
    // stay until they leave.
    void SweepSilent();

    // A user logged in on the chat link.
    struct Online {
        LinkPeer* peer = nullptr;
        uint32_t chatId = 0;
        QString account;
        QString nickName;
        std::optional<uint32_t> keptAlive;  // the clock at his last keep-alive
        std::optional<uint32_t> unlinked;   // the clock when his link closed in no room
    };
    // The online user whose chat id is field 0 of `m`, the one a nickname
    // names, the one of an account, the one logged in from `peer`; none when
    // he is not online.
    const Online* Sender(const ServerMessage& m) const;
    const Online* Named(const QString& nickName) const;
    const Online* OfAccount(const QString& account) const;
    const Online* From(const LinkPeer& peer) const;
    // Sends an answer, with the fault set for its type.
    void Deliver(LinkPeer& peer, int cmdType, const QStringList& fields);
    // Whether the recipient's account keeps lines from a sender's nickname
    // away (his blacklist): friend requests, private lines and invitations
    // are then not delivered. Unset: nothing is kept away.
    std::function<bool(const QString& recipientAccount, const QString& senderNickName)> refuses;
    // The war teams (111 to 119 and the invitation's answer).
    WarTeamServer& WarTeams() { return *warTeams_; }
    // Creating war teams, the directory and applications (112 to 114).
    WarTeamDirectoryServer& WarTeamDirectory() { return *warTeamDirectory_; }

private:

    void Login(LinkPeer& peer, const ServerMessage& m);
    void State(const ServerMessage& m);
    void KeepAlive(const ServerMessage& m);
    void TakeOffline(const QString& nickName);
    // Takes a user offline and out of his room.
    void Drop(const QString& nickName);
    void AddFriend(LinkPeer& peer, const ServerMessage& m);
    void AnswerFriend(const ServerMessage& m);
    void DelFriend(LinkPeer& peer, const ServerMessage& m);
    void Chat(LinkPeer& peer, const ServerMessage& m);
    // Passes a private line on, or answers it as undelivered; false while its
    // recipient's link is closed and may come back.
    bool PassLine(LinkPeer& senderPeer, const QString& senderNick, const QString& to, const QString& text);
    void Follow(LinkPeer& peer, const ServerMessage& m);
    void Search(LinkPeer& peer, const ServerMessage& m);

    // The online users that have `nickName` in their list.
    QList<const Online*> FollowersOf(const QString& nickName) const;
    void TellFriends(const Online& user, int state);
    std::optional<SampleAccount> AccountByNick(const QString& nickName) const;
    std::optional<RoomPlace> WhereIs(const QString& account) const;
    bool HasFriend(const QString& account, const QString& nickName) const;
    // True when the account's list has no room for `nickName`, who is not in it yet.
    bool ListFull(const QString& account, const QString& nickName) const;
    void Befriend(const QString& account, const SampleAccount& other);

    PlatformLinks& links_;
    QList<SampleAccount> accounts_;
    FriendLists friends_;
    MirrorCodec codec_;
    QHash<QString, Online> online_;  // by nickname
    std::map<int, Fault> faults_;
    struct Late {
        LinkPeer* peer;
        QByteArray body;
        int cmdType;
    };
    QList<Late> late_;
    // Private lines waiting for their recipient's link, in their order.
    struct Waiting {
        LinkPeer* senderPeer;
        QString senderNick;
        QString to;
        QString text;
    };
    QList<Waiting> waiting_;
    std::unique_ptr<WarTeamServer> warTeams_;
    std::unique_ptr<WarTeamDirectoryServer> warTeamDirectory_;
    QTimer sweep_;
};

}  // namespace testkit
