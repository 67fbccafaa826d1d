#pragma once

#include "testkit/chat/WarTeams.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace testkit {

class ChatServer;
class LinkPeer;
class LinkServer;
struct ServerMessage;

// The war teams of the stand-in chat server:
//   111 -> 0 without a team; else the team in packets of at most 16
//          members (1, count, index, key, number, captain, name, value,
//          notice, n, four numbers, members), in the order a test sets
//   116 -> to a member, each member's online state (kind 1); the state
//          bits (kind 2) go out when the captain changes them (127)
//   117 action 1 -> the sender leaves; action 2 from the captain -> the
//          member leaves; 117 (1, number, 2, reason, name …) goes to the
//          logged-in members and the one who left
//   118 -> to the team's logged-in members, sender included; a sender
//          outside the team gets it back with field 0 = 0
//   119 -> the player's details: a member of any team, a sample account
//          or a player of the sample room; nothing for anyone else
//   127 from the captain -> bit 0 of the member's state bits := the value;
//          the team's logged-in members get 116 (key, 1, kind 2, name, bits)
//   126 answer 1 -> the sender joins the team named by its number: he gets
//          the team (111), the other members 117 (1, number, 1, 0, name …)
// Answers go out through the chat server, with its faults.
class WarTeamServer {
public:
    static constexpr int kMembersPerPacket = 16;

    WarTeamServer(ChatServer& chat, LinkServer& link, QList<WarTeamSample> teams);
    ~WarTeamServer();
    WarTeamServer(const WarTeamServer&) = delete;
    WarTeamServer& operator=(const WarTeamServer&) = delete;

    const QList<WarTeamSample>& Teams() const { return teams_; }
    // The team `nickName` is a member of, or none.
    const WarTeamSample* TeamOf(const QString& nickName) const;
    // A newly created team: it heads the directory.
    const WarTeamSample& Found(WarTeamSample team);
    // The team in its packets (111), in the order a test set.
    void SendTeam(LinkPeer& peer, const WarTeamSample& team);

    // Scenarios for the client's edge cases.
    // The packet indexes of the next series in the order sent (repeats and
    // gaps allowed); empty: 1, 2, 3 … Used once.
    void SetPacketOrder(QList<int> order) { packetOrder_ = std::move(order); }
    // The next series carries team number 0 in its header.
    void SetTeamNumberZero(bool zero) { numberZero_ = zero; }
    // Team `teamId` invites the logged-in `nickName` (125: 0, the invited,
    // the captain as the inviter, number, name).
    bool Invite(uint32_t teamId, const QString& nickName);
    // The captain removes `nickName` from his team.
    bool RemoveMember(const QString& nickName);
    // Sends `nickName` a message about another team: member states (116)
    // under another key, and a line (118) under another number.
    bool SendOtherTeamsStates(const QString& nickName);
    bool SendOtherTeamsLine(const QString& nickName);
    // Sends `nickName` a line of his team from `sender`, a member or not.
    bool SendLine(const QString& nickName, const QString& sender, const QString& text);

private:
    void Info(LinkPeer& peer, const ServerMessage& m);
    void States(LinkPeer& peer, const ServerMessage& m);
    void Change(const ServerMessage& m);
    void Chat(LinkPeer& peer, const ServerMessage& m);
    void Details(LinkPeer& peer, const ServerMessage& m);
    void InviteAnswer(const ServerMessage& m);
    void Restrict(const ServerMessage& m);

    WarTeamSample* MutableTeamOf(const QString& nickName);
    // Tells the team's logged-in members, and `also` when he is no member any more.
    void TellMembers(const WarTeamSample& team, int cmdType, const QStringList& fields, const QString& also = {});
    void Leave(WarTeamSample& team, const QString& nickName, int reason);
    LinkPeer* PeerOf(const QString& nickName) const;

    ChatServer& chat_;
    LinkServer& link_;
    QList<WarTeamSample> teams_;
    QList<int> packetOrder_;
    bool numberZero_ = false;
};

}  // namespace testkit
