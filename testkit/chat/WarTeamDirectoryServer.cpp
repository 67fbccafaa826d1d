/*
 * Answers messages 112, 113 and 114 from the team list that a WarTeamServer owns. The constructor
 * registers one handler per type; each handler first asks the chat server who sent the message and
 * stays silent when it gets no user. Replies leave as lists of text fields through Deliver. No
 * team is stored here, so one created here shows up at once in the WarTeamServer's own answers.
 */
#include "testkit/chat/WarTeamDirectoryServer.h"

#include "testkit/chat/ChatServer.h"
#include "testkit/login/LoginAnswers.h"
#include "testkit/net/LinkServer.h"

#include <algorithm>

namespace testkit {
namespace {

constexpr int kCreateWarTeam = 112;
constexpr int kWarTeamList = 113;
constexpr int kWarTeamApply = 114;
// First field of a 114 sent from here: 1 for an application passed to a captain, 2 for a text to
// the applicant.
constexpr int kApplication = 1;
constexpr int kApplyText = 2;

QString WarTeamDirectoryServerN(int64_t value) { return QString::number(value); }

// Pointers to `count` teams of the list from `first` on (fewer at its end).
QList<const WarTeamSample*> Slice(const QList<WarTeamSample>& teams, qsizetype first, qsizetype count) {
    QList<const WarTeamSample*> slice;
    for (qsizetype i = first; i >= 0 && i < teams.size() && i < first + count; ++i) slice << &teams[i];
    return slice;
}

}  // namespace

WarTeamDirectoryServer::WarTeamDirectoryServer(ChatServer& chat, LinkServer& link, WarTeamServer& teams)
    : chat_(chat), link_(link), teams_(teams) {
    link_.SetAnswer(kCreateWarTeam, [this](LinkPeer& p, const ServerMessage& m) { Create(p, m); });
    link_.SetAnswer(kWarTeamList, [this](LinkPeer& p, const ServerMessage& m) { Page(p, m); });
    link_.SetAnswer(kWarTeamApply, [this](LinkPeer& p, const ServerMessage& m) { Apply(p, m); });
}

WarTeamDirectoryServer::~WarTeamDirectoryServer() {
    // The handlers hold this, so each registered type gets nullptr in their place before the
    // object goes; link_ must still be alive here. A type added to the constructor belongs in this
    // list too.
    for (const int type : {kCreateWarTeam, kWarTeamList, kWarTeamApply}) link_.SetAnswer(type, nullptr);
}

void WarTeamDirectoryServer::Create(LinkPeer& peer, const ServerMessage& m) {
    const ChatServer::Online* user = chat_.Sender(m);
    if (!user) return;
    const QString name = m.fields.value(1);
    if (teams_.TeamOf(user->nickName)) {
        chat_.Deliver(peer, kCreateWarTeam, {WarTeamDirectoryServerN(0), QStringLiteral("您已经加入了战队，不能再创建战队！")});
        return;
    }
    for (const WarTeamSample& team : teams_.Teams()) {
        if (team.name != name) continue;
        chat_.Deliver(peer, kCreateWarTeam, {WarTeamDirectoryServerN(0), QStringLiteral("战队名称【") + name + QStringLiteral("】已经存在，请换一个名称！")});
        return;
    }
    // New numbers are one above the highest in use: with teams 3 and 9 the next is 10. An empty
    // list gives 1, not the 0 that Page takes for no number.
    uint32_t number = 0, key = 0;
    for (const WarTeamSample& team : teams_.Teams()) {
        number = std::max(number, team.teamId);
        key = std::max(key, team.serverKey);
    }
    const LoginProfile profile = ProfileOf(user->account);
    const WarTeamSampleMember captain{user->nickName, profile.number, 1, 0, static_cast<uint8_t>(profile.level), 0, 0, 0};
    const WarTeamSample& team = teams_.Found({number + 1, key + 1, 0, name, user->nickName, 0, m.fields.value(2), {captain}});
    // The result goes out before the team's packets. `team` refers to the entry Found has just put
    // at the head of the list.
    chat_.Deliver(peer, kCreateWarTeam, {WarTeamDirectoryServerN(1)});
    teams_.SendTeam(peer, team);
}

int WarTeamDirectoryServer::PageCount() const {
    // Rounds up: 17 teams give (17 + 7) / 8 = 3 pages, 16 give 2, none gives 0.
    return static_cast<int>((teams_.Teams().size() + kTeamsPerPage - 1) / kTeamsPerPage);
}

QStringList WarTeamDirectoryServer::PageFields(const QList<const WarTeamSample*>& shown, int page, int total) const {
    // Four header fields, then five per team, so two teams make 14 fields.
    QStringList f{WarTeamDirectoryServerN(1), WarTeamDirectoryServerN(page), WarTeamDirectoryServerN(total), WarTeamDirectoryServerN(shown.size())};
    for (const WarTeamSample* t : shown) f << WarTeamDirectoryServerN(t->teamId) << t->name << WarTeamDirectoryServerN(t->listValue) << WarTeamDirectoryServerN(t->MemberCount()) << t->notice;
    return f;
}

void WarTeamDirectoryServer::Page(LinkPeer& peer, const ServerMessage& m) {
    if (!chat_.Sender(m)) return;
    const uint32_t number = m.fields.value(1).toUInt();
    const QString name = m.fields.value(2);
    const int total = PageCount();
    QList<const WarTeamSample*> shown;
    // A number wins over a name. The loop runs on after eight hits but adds no more, and a search
    // without a hit still answers, with 0 entries.
    if (number != 0 || !name.isEmpty()) {
        for (const WarTeamSample& team : teams_.Teams())
            if (shown.size() < kTeamsPerPage && (number != 0 ? team.teamId == number : team.name.contains(name)))
                shown << &team;
        chat_.Deliver(peer, kWarTeamList, PageFields(shown, 0, total));
        return;
    }
    const int page = m.fields.value(3).toInt();
    // A missing or unreadable page field becomes 0 and ends here, as does each page request while
    // there are no teams, since total is then 0.
    if (page < 1 || page > total) {
        chat_.Deliver(peer, kWarTeamList, {WarTeamDirectoryServerN(0), QStringLiteral("没有找到相关战队！")});
        return;
    }
    chat_.Deliver(peer, kWarTeamList, PageFields(Slice(teams_.Teams(), (page - 1) * kTeamsPerPage, kTeamsPerPage), page, total));
}

void WarTeamDirectoryServer::Apply(LinkPeer& peer, const ServerMessage& m) {
    const ChatServer::Online* user = chat_.Sender(m);
    if (!user) return;
    const uint32_t number = m.fields.value(2).toUInt();
    for (const WarTeamSample& team : teams_.Teams()) {
        if (team.teamId != number) continue;
        if (const ChatServer::Online* captain = chat_.Named(team.captain)) {
            chat_.Deliver(*captain->peer, kWarTeamApply, {WarTeamDirectoryServerN(kApplication), WarTeamDirectoryServerN(user->chatId), user->nickName, m.fields.value(3)});
        } else {
            chat_.Deliver(peer, kWarTeamApply, {WarTeamDirectoryServerN(kApplyText), WarTeamDirectoryServerN(0), QStringLiteral("战队【") + team.name + QStringLiteral("】的队长不在线，请稍后再申请！")});
        }
        return;
    }
    chat_.Deliver(peer, kWarTeamApply, {WarTeamDirectoryServerN(kApplyText), WarTeamDirectoryServerN(0), QStringLiteral("没有找到这个战队！")});
}

bool WarTeamDirectoryServer::SendPage(const QString& nickName, int page, int total) {
    const ChatServer::Online* user = chat_.Named(nickName);
    if (!user) return false;
    // Page and total go out as given, so they may disagree with the real list.
    chat_.Deliver(*user->peer, kWarTeamList, PageFields(Slice(teams_.Teams(), 0, kTeamsPerPage), page, total));
    return true;
}

}  // namespace testkit
