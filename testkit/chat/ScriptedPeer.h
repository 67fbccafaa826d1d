#pragma once

#include "testkit/accounts/SampleAccounts.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace korvath {
class MessageTables;
class NW_clsNetWork;
}  // namespace korvath

namespace testkit {

struct LinkPorts;

// A message that reached the scripted peer.
struct PeerArrival {
    QString link;  // "game", "chat" or "room"
    int cmdType = 0;
    QStringList fields;
};

// The stand-in's one scripted peer: a second user (vip_2 in every social
// test) on the client's own link code and tables, with sockets of its own.
// It logs in on the game, chat and room links, sends what a test tells it,
// answers private lines when told to, and records every arrival.
class ScriptedPeer {
public:
    ScriptedPeer(const korvath::MessageTables& tables, SampleAccount account);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    // Logs in on the game server, then on the chat server; true once the
    // chat login reply gave a chat id, false at the first refusal (waits at
    // most `timeoutMs` for a reply).
    bool LogIn(const LinkPorts& ports, int timeoutMs = 5000);
    // Enters room `roomId` of the room server, leaving the one it is in;
    // true once it answered.
    bool EnterRoom(const LinkPorts& ports, int roomId, int timeoutMs = 5000);
    // Closes the link to the game server, as a client does when it moves
    // that link to a room's server.
    void CloseGameLink();

    void AddFriend(const QString& nickName, const QString& note);                   // 103
    void AnswerFriend(uint32_t askerId, const QString& askerName, int answer);      // 104
    void Say(const QString& toName, const QString& text);                          // 106
    void KeepAlive();                                                             // 102
    void LeaveChat();                                                             // 107 state 2
    void Follow(uint32_t friendId, const QString& friendName);                    // 108
    void Search(int mode, const QString& nickName);                               // 109
    // Any chat message, its fields as the client's send table takes them.
    void Send(int cmdType, const QStringList& fields) { SendChat(cmdType, fields); }
    void LeaveWarTeam(uint32_t serverKey);                                        // 117 action 1
    void WarChat(uint32_t serverKey, uint32_t teamId, const QString& teamName, const QString& text);  // 118
    // A party invitation into the peer's room (123 kind 1).
    void InviteToParty(const QString& nickName, uint32_t roomId, const QString& roomIp, uint32_t code, uint32_t gameId);
    void GmLine(const QString& text);                                             // 124

    // The room link's byte messages (room voice): their type and body.
    std::function<void(int cmdType, const QByteArray& body)> roomBytes;
    void SendRoomBytes(int cmdType, const QByteArray& body);

    // Every private line that reaches the peer from someone else is
    // answered with this text when it is not empty.
    QString autoAnswer;
    // When set, friend requests (103) are agreed to with 104 answer 1 and
    // war-team invitations (125 with a team) with 126 answer 1.
    bool acceptInvitations = false;
    // Every war-team line that reaches the peer from another member is
    // answered in the team with this text when it is not empty.
    QString warChatAnswer;

    const SampleAccount& Account() const { return account_; }
    uint32_t ChatId() const { return chatId_; }
    const QList<PeerArrival>& Arrivals() const { return arrivals_; }
    // The arrivals of one type on the chat link.
    QList<QStringList> ChatArrivals(int cmdType) const;

private:
    void Arrive(const QString& link, int cmdType, const QStringList& fields);
    void SendChat(int cmdType, const QStringList& fields);

    const korvath::MessageTables& tables_;
    SampleAccount account_;
    std::shared_ptr<korvath::NW_clsNetWork> game_;
    std::shared_ptr<korvath::NW_clsNetWork> chat_;
    std::shared_ptr<korvath::NW_clsNetWork> room_;
    uint32_t chatId_ = 0;
    int roomId_ = 0;  // the room it entered last
    QList<PeerArrival> arrivals_;
};

}  // namespace testkit
