/*
 * Keeps the war teams in memory and answers the messages by which players read, leave, join,
 * restrict and talk to their team. A handler gets the user from chat_.Sender, finds his team by
 * nickname in teams_, and replies to his peer or, through TellMembers, to the logged-in members.
 * Changes are made directly in teams_, which WarTeamDirectoryServer reads too. The public Send and
 * Invite methods push messages without a request, while SetPacketOrder and SetTeamNumberZero shape
 * the next SendTeam, whichever caller triggers it.
 */
#include "testkit/chat/WarTeamServer.h"

#include "testkit/chat/ChatServer.h"
#include "testkit/chat/PlayerDetails.h"
#include "testkit/login/LoginAnswers.h"
#include "testkit/net/LinkServer.h"

#include <algorithm>

namespace testkit {
namespace {

constexpr int kWarTeamInfo = 111;
constexpr int kWarTeamMembers = 116;
constexpr int kMemberChange = 117;
constexpr int kWarTeamServerWarChat = 118;
constexpr int kMemberInfo = 119;
constexpr int kWarTeamServerWarTeamInvite = 125;
constexpr int kInviteReply = 126;
constexpr int kRestrict = 127;
// Kind of an entry in 116: 1 carries an online flag, 2 the state bits.
constexpr int kOnline = 1;
constexpr int kStateBits = 2;
constexpr int kJoined = 1;
constexpr int kLeft = 2;
// Used both as the action a client asks for in 117 and as the reason the members are told.
constexpr int kLeftByHimself = 1;
constexpr int kRemoved = 2;

QString WarTeamServerN(int64_t value) { return QString::number(value); }

// The order matters: 111 and 117 both put these three fields right after the nickname.
QStringList MemberFields(const WarTeamSampleMember& m) { return {WarTeamServerN(m.value), WarTeamServerN(m.number), WarTeamServerN(m.stateBits)}; }

}  // namespace

WarTeamServer::WarTeamServer(ChatServer& chat, LinkServer& link, QList<WarTeamSample> teams)
    : chat_(chat), link_(link), teams_(std::move(teams)) {
    link_.SetAnswer(kWarTeamInfo, [this](LinkPeer& p, const ServerMessage& m) { Info(p, m); });
    link_.SetAnswer(kWarTeamMembers, [this](LinkPeer& p, const ServerMessage& m) { States(p, m); });
    link_.SetAnswer(kMemberChange, [this](LinkPeer&, const ServerMessage& m) { Change(m); });
    link_.SetAnswer(kWarTeamServerWarChat, [this](LinkPeer& p, const ServerMessage& m) { Chat(p, m); });
    link_.SetAnswer(kMemberInfo, [this](LinkPeer& p, const ServerMessage& m) { Details(p, m); });
    link_.SetAnswer(kInviteReply, [this](LinkPeer&, const ServerMessage& m) { InviteAnswer(m); });
    link_.SetAnswer(kRestrict, [this](LinkPeer&, const ServerMessage& m) { Restrict(m); });
}

WarTeamServer::~WarTeamServer() {
    // Has to name the same types as the constructor, because the handlers hold this; link_ must
    // still exist. 125 is only sent from here and has no handler.
    for (const int type : {kWarTeamInfo, kWarTeamMembers, kMemberChange, kWarTeamServerWarChat, kMemberInfo,
                           kInviteReply, kRestrict})
        link_.SetAnswer(type, nullptr);
}

WarTeamSample* WarTeamServer::MutableTeamOf(const QString& nickName) {
    // The first team in list order that lists the nickname wins. The pointer leads into teams_, so
    // it must not be kept across a call to Found.
    for (WarTeamSample& team : teams_)
        for (const WarTeamSampleMember& m : team.members)
            if (m.nickName == nickName) return &team;
    return nullptr;
}

const WarTeamSample* WarTeamServer::TeamOf(const QString& nickName) const {
    return const_cast<WarTeamServer*>(this)->MutableTeamOf(nickName);
}

const WarTeamSample& WarTeamServer::Found(WarTeamSample team) {
    // Prepending may move the other teams in memory, so pointers and references taken earlier must
    // not be used afterwards. The returned one holds until the next Found.
    teams_.prepend(std::move(team));
    return teams_.first();
}

LinkPeer* WarTeamServer::PeerOf(const QString& nickName) const {
    const ChatServer::Online* user = chat_.Named(nickName);
    return user ? user->peer : nullptr;
}

void WarTeamServer::SendTeam(LinkPeer& peer, const WarTeamSample& team) {
    // Rounds up, with at least one packet so that a team without members still gets its header: 17
    // members give (17 + 15) / 16 = 2, none gives 1.
    const int count = std::max<int>(1, (team.members.size() + kMembersPerPacket - 1) / kMembersPerPacket);
    // Taking the order out empties it, so it shapes one series and later ones run from 1 to count
    // again. The count in the header ignores gaps and repeats in the order.
    QList<int> order = std::exchange(packetOrder_, {});
    if (order.isEmpty())
        for (int index = 1; index <= count; ++index) order << index;
    const uint32_t number = std::exchange(numberZero_, false) ? 0 : team.teamId;
    for (const int index : order) {
        // Packet 2 starts at member 16. An index past count finds nothing to take and goes out
        // with 0 members.
        const QList<WarTeamSampleMember> part = team.members.mid((index - 1) * kMembersPerPacket, kMembersPerPacket);
        QStringList f{WarTeamServerN(1), WarTeamServerN(count), WarTeamServerN(index), WarTeamServerN(team.serverKey), WarTeamServerN(number), team.captain, team.name,
                      WarTeamServerN(team.listValue), team.notice, WarTeamServerN(part.size()), WarTeamServerN(team.members.size()), WarTeamServerN(0), WarTeamServerN(0), WarTeamServerN(0)};
        for (const WarTeamSampleMember& m : part) f << m.nickName << MemberFields(m);
        chat_.Deliver(peer, kWarTeamInfo, f);
    }
}

void WarTeamServer::Info(LinkPeer& peer, const ServerMessage& m) {
    const ChatServer::Online* user = chat_.Sender(m);
    if (!user) return;
    const WarTeamSample* team = TeamOf(user->nickName);
    if (team) SendTeam(peer, *team);
    else chat_.Deliver(peer, kWarTeamInfo, {WarTeamServerN(0)});
}

void WarTeamServer::States(LinkPeer& peer, const ServerMessage& m) {
    const ChatServer::Online* user = chat_.Sender(m);
    const WarTeamSample* team = user ? TeamOf(user->nickName) : nullptr;
    // The key is compared as text, so a missing field, read as empty, never matches. A mismatch
    // gets no answer.
    if (!team || WarTeamServerN(team->serverKey) != m.fields.value(1)) return;
    // Online states only: the state bits came with the team, and a client
    // writes a notice for every restricted member each report names, which
    // on every opening of its window would bury the team's lines.
    QStringList f{WarTeamServerN(team->serverKey), WarTeamServerN(team->members.size())};
    for (const WarTeamSampleMember& member : team->members)
        f << WarTeamServerN(kOnline) << member.nickName << WarTeamServerN(chat_.Named(member.nickName) ? 1 : 0);
    chat_.Deliver(peer, kWarTeamMembers, f);
}

void WarTeamServer::TellMembers(const WarTeamSample& team, int cmdType, const QStringList& fields, const QString& also) {
    for (const WarTeamSampleMember& member : team.members)
        if (LinkPeer* peer = PeerOf(member.nickName)) chat_.Deliver(*peer, cmdType, fields);
    if (LinkPeer* peer = also.isEmpty() ? nullptr : PeerOf(also)) chat_.Deliver(*peer, cmdType, fields);
}

void WarTeamServer::Leave(WarTeamSample& team, const QString& nickName, int reason) {
    const auto at = std::find_if(team.members.begin(), team.members.end(),
                                 [&](const WarTeamSampleMember& m) { return m.nickName == nickName; });
    if (at == team.members.end()) return;
    // Copied before the erase, which invalidates `at`, because the message needs the fields.
    // Erasing first also keeps the leaver from being told twice, once as a member and once through
    // `also`.
    const WarTeamSampleMember gone = *at;
    team.members.erase(at);
    TellMembers(team, kMemberChange, QStringList{WarTeamServerN(1), WarTeamServerN(team.teamId), WarTeamServerN(kLeft), WarTeamServerN(reason), gone.nickName} + MemberFields(gone),
                gone.nickName);
}

void WarTeamServer::Change(const ServerMessage& m) {
    const ChatServer::Online* user = chat_.Sender(m);
    WarTeamSample* team = user ? MutableTeamOf(user->nickName) : nullptr;
    if (!team || WarTeamServerN(team->serverKey) != m.fields.value(1)) return;
    // Field 3 names the member, field 4 the action. A removal asked for by anyone but the captain
    // passes without an answer.
    const int action = m.fields.value(4).toInt();
    if (action == kLeftByHimself) Leave(*team, user->nickName, kLeftByHimself);
    else if (action == kRemoved && user->nickName == team->captain) Leave(*team, m.fields.value(3), kRemoved);
}

void WarTeamServer::Chat(LinkPeer& peer, const ServerMessage& m) {
    const ChatServer::Online* user = chat_.Sender(m);
    // The size check covers the indexes up to 5 used below with operator[], which, unlike value(),
    // has no fallback for a missing field.
    if (!user || m.fields.size() < 6) return;
    const WarTeamSample* team = TeamOf(user->nickName);
    if (!team || WarTeamServerN(team->teamId) != m.fields[2]) {
        // Only the sender gets this: the key, number and team name come back as he sent them,
        // behind a 0 where a delivered line has the speaker's chat id.
        chat_.Deliver(peer, kWarTeamServerWarChat, {WarTeamServerN(0), m.fields[1], m.fields[2], m.fields[3], user->nickName, m.fields[5]});
        return;
    }
    TellMembers(*team, kWarTeamServerWarChat, {WarTeamServerN(user->chatId), WarTeamServerN(team->serverKey), WarTeamServerN(team->teamId), team->name, user->nickName, m.fields[5]});
}

void WarTeamServer::Details(LinkPeer& peer, const ServerMessage& m) {
    if (!chat_.Sender(m)) return;
    const QString name = m.fields.value(1);
    for (const WarTeamSample& team : teams_) {
        for (const WarTeamSampleMember& member : team.members) {
            if (member.nickName != name) continue;
            // Member number 85 gives 85 % 40 + 1 = 6, so this field stays within 1 to 40 and is
            // the same on each request.
            chat_.Deliver(peer, kMemberInfo,
                          {name, WarTeamServerN(member.number % 40 + 1), WarTeamServerN(member.number), WarTeamServerN(member.experience), WarTeamServerN(member.pairLeft),
                           WarTeamServerN(member.pairRight), WarTeamServerN(member.level), WarTeamServerN(0), WarTeamServerN(0), WarTeamServerN(0), WarTeamServerN(0)});
            return;
        }
    }
    // Reached only when no team lists the name, so team data wins over the sample accounts.
    if (const std::optional<QStringList> details = PlayerDetailsOf(name)) chat_.Deliver(peer, kMemberInfo, *details);
}

void WarTeamServer::Restrict(const ServerMessage& m) {
    const ChatServer::Online* user = chat_.Sender(m);
    WarTeamSample* team = user ? MutableTeamOf(user->nickName) : nullptr;
    if (!team || WarTeamServerN(team->serverKey) != m.fields.value(1) || user->nickName != team->captain) return;
    for (WarTeamSampleMember& member : team->members) {
        if (member.nickName != m.fields.value(2)) continue;
        // Only bit 0 is replaced: bits 5 with value 0 become 4, with value 1 they stay 5. The
        // value is cut to its lowest bit, so 3 counts as 1.
        member.stateBits = static_cast<uint16_t>((member.stateBits & ~1u) | (m.fields.value(3).toUInt() & 1u));
        TellMembers(*team, kWarTeamMembers,
                    {WarTeamServerN(team->serverKey), WarTeamServerN(1), WarTeamServerN(kStateBits), member.nickName, WarTeamServerN(member.stateBits)});
        return;
    }
}

void WarTeamServer::InviteAnswer(const ServerMessage& m) {
    const ChatServer::Online* user = chat_.Sender(m);
    if (!user || m.fields.value(1) != QLatin1String("1") || TeamOf(user->nickName)) return;
    const uint32_t number = m.fields.value(3).toUInt();
    for (WarTeamSample& team : teams_) {
        if (team.teamId != number) continue;
        const LoginProfile profile = ProfileOf(user->account);
        const WarTeamSampleMember joined{user->nickName, profile.number, 1, 0, static_cast<uint8_t>(profile.level), 0, 0, 0};
        // Sent before the append so that it reaches the old members only; the newcomer gets the
        // full team instead, himself included.
        TellMembers(team, kMemberChange, QStringList{WarTeamServerN(1), WarTeamServerN(team.teamId), WarTeamServerN(kJoined), WarTeamServerN(0), joined.nickName} + MemberFields(joined));
        team.members.append(joined);
        SendTeam(*user->peer, team);
        return;
    }
}

bool WarTeamServer::Invite(uint32_t teamId, const QString& nickName) {
    LinkPeer* peer = PeerOf(nickName);
    for (const WarTeamSample& team : teams_) {
        // Without a peer each team is skipped, so a player who isn't logged in gives false, just
        // like an unknown team number.
        if (team.teamId != teamId || !peer) continue;
        chat_.Deliver(*peer, kWarTeamServerWarTeamInvite, {WarTeamServerN(0), nickName, team.captain, WarTeamServerN(team.teamId), team.name});
        return true;
    }
    return false;
}

bool WarTeamServer::RemoveMember(const QString& nickName) {
    WarTeamSample* team = MutableTeamOf(nickName);
    if (!team) return false;
    Leave(*team, nickName, kRemoved);
    return true;
}

bool WarTeamServer::SendOtherTeamsStates(const QString& nickName) {
    LinkPeer* peer = PeerOf(nickName);
    const WarTeamSample* team = TeamOf(nickName);
    if (!peer || !team) return false;
    // first() has an element to return, since TeamOf found the team through a member. The key is
    // one above the team's own, so 7 goes out as 8.
    chat_.Deliver(*peer, kWarTeamMembers, {WarTeamServerN(team->serverKey + 1), WarTeamServerN(1), WarTeamServerN(kOnline), team->members.first().nickName, WarTeamServerN(1)});
    return true;
}

bool WarTeamServer::SendOtherTeamsLine(const QString& nickName) {
    LinkPeer* peer = PeerOf(nickName);
    const WarTeamSample* team = TeamOf(nickName);
    if (!peer || !team) return false;
    chat_.Deliver(*peer, kWarTeamServerWarChat, {WarTeamServerN(1), WarTeamServerN(team->serverKey + 1), WarTeamServerN(team->teamId + 1), QStringLiteral("别的战队"),
                                     team->members.first().nickName, QStringLiteral("别的战队的话")});
    return true;
}

bool WarTeamServer::SendLine(const QString& nickName, const QString& sender, const QString& text) {
    LinkPeer* peer = PeerOf(nickName);
    const WarTeamSample* team = TeamOf(nickName);
    if (!peer || !team) return false;
    // The first field, the speaker's chat id in Chat, is fixed at 1 here, whoever `sender` names.
    chat_.Deliver(*peer, kWarTeamServerWarChat, {WarTeamServerN(1), WarTeamServerN(team->serverKey), WarTeamServerN(team->teamId), team->name, sender, text});
    return true;
}

}  // namespace testkit
