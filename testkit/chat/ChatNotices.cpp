/*
 * Answers blacklist requests, invitations and game-master lines on the chat link, and sends
 * notices on demand. The constructor puts its handlers on the link and gives ChatServer the hook
 * that consults the lists kept here; the destructor takes both back, so this object must go before
 * the ChatServer it was given. Handlers look their users up in ChatServer's online table, drop the
 * message in silence when one is missing, and send through ChatServer's Deliver.
 */
#include "testkit/chat/ChatNotices.h"

#include "testkit/chat/ChatServer.h"
#include "testkit/net/PlatformLinks.h"

namespace testkit {
namespace {

constexpr int kBlackList = 120;
constexpr int kBlackListEdit = 121;
constexpr int kWarTeamNotice = 122;
constexpr int kTeamInvite = 123;
constexpr int kGmChat = 124;
constexpr int kChatNoticesWarTeamInvite = 125;
constexpr int kChatNoticesWarTeamInviteReply = 126;
constexpr int kNotice = 128;
constexpr int kAdd = 1;
constexpr int kRemove = 2;

QString ChatNoticesN(int64_t value) { return QString::number(value); }

}  // namespace

ChatNotices::ChatNotices(PlatformLinks& links, ChatServer& chat, Blacklists lists, QStringList gameMasters)
    : links_(links), chat_(chat), lists_(std::move(lists)), gameMasters_(std::move(gameMasters)) {
    // Reads the lists at the time of the call, so an edit counts from the next message on. An
    // account without a list refuses nobody.
    chat_.refuses = [this](const QString& account, const QString& sender) { return lists_.value(account).contains(sender); };
    LinkServer& server = links_.Chat();
    server.SetAnswer(kBlackList, [this](LinkPeer& p, const ServerMessage& m) { AnswerBlacklist(p, m); });
    server.SetAnswer(kTeamInvite, [this](LinkPeer&, const ServerMessage& m) { TeamInvite(m); });
    server.SetAnswer(kGmChat, [this](LinkPeer& p, const ServerMessage& m) { GmLine(p, m); });
    server.SetAnswer(kChatNoticesWarTeamInvite, [this](LinkPeer& p, const ServerMessage& m) { WarTeamInvite(p, m); });
    // Fetched before the handler below replaces it; otherwise the earlier answer to this type
    // would be lost.
    warTeamAnswer_ = server.Answer(kChatNoticesWarTeamInviteReply);
    server.SetAnswer(kChatNoticesWarTeamInviteReply, [this](LinkPeer& p, const ServerMessage& m) {
        // The inviter hears the answer before the earlier handler acts on it.
        WarTeamAnswer(m);
        if (warTeamAnswer_) warTeamAnswer_(p, m);
    });
}

ChatNotices::~ChatNotices() {
    chat_.refuses = nullptr;
    for (const int type : {kBlackList, kTeamInvite, kGmChat, kChatNoticesWarTeamInvite}) links_.Chat().SetAnswer(type, nullptr);
    // This type gets its earlier handler back instead of none, so the war teams go on answering
    // after this object is gone.
    links_.Chat().SetAnswer(kChatNoticesWarTeamInviteReply, warTeamAnswer_);
}

// True means that the user is online, not that the message went out: Deliver drops fields it
// cannot encode and may apply a fault.
bool ChatNotices::SendRaw(const QString& nickName, int cmdType, const QStringList& fields) {
    const ChatServer::Online* user = chat_.Named(nickName);
    if (!user) return false;
    chat_.Deliver(*user->peer, cmdType, fields);
    return true;
}

bool ChatNotices::Edit(const QString& account, const QString& name, bool add) {
    QStringList& list = lists_[account];
    // Catches both edits that change nothing: adding a name that is there (true == true) and
    // removing one that is not (false == false).
    if (list.contains(name) == add) return false;
    if (add) {
        list << name;
    } else {
        // Takes out every copy, as the sample file may list a name twice.
        list.removeAll(name);
    }
    // For a user who is offline the list still changes; he sees it when he next asks for it.
    if (const ChatServer::Online* user = chat_.OfAccount(account))
        chat_.Deliver(*user->peer, kBlackListEdit, {ChatNoticesN(1), ChatNoticesN(add ? kAdd : kRemove), name});
    return true;
}

bool ChatNotices::Blacklist(const QString& account, const QString& name) { return Edit(account, name, true); }

bool ChatNotices::Unblacklist(const QString& account, const QString& name) { return Edit(account, name, false); }

bool ChatNotices::SendWarTeamNotice(const QString& nickName, int kind, const QString& text) {
    return SendRaw(nickName, kWarTeamNotice, {ChatNoticesN(kind), text});
}

bool ChatNotices::SendGmLine(const QString& nickName, const QString& sender, const QString& text) {
    // The chat id is 0 because the sender is just a name here and need not be online.
    return SendRaw(nickName, kGmChat, {ChatNoticesN(0), sender, text});
}

bool ChatNotices::SendNotice(const QString& nickName, const QString& text) {
    return SendRaw(nickName, kNotice, {ChatNoticesN(0), text});
}

void ChatNotices::AnswerBlacklist(LinkPeer& peer, const ServerMessage& m) {
    const ChatServer::Online* user = chat_.Sender(m);
    if (!user) return;
    const QStringList names = lists_.value(user->account);
    // The count goes before the names: a list of a and b is sent as 2, a, b, and an empty one as
    // 0.
    chat_.Deliver(peer, kBlackList, QStringList{ChatNoticesN(names.size())} + names);
}

void ChatNotices::TeamInvite(const ServerMessage& m) {
    const ChatServer::Online* sender = chat_.Sender(m);
    if (!sender || m.fields.size() < 8) return;
    const QString kind = m.fields[3];
    // Kind 1 goes to the name in field 2, any other kind to the name in field 1. The size check
    // above covers both.
    const QString& to = kind == QLatin1String("1") ? m.fields[2] : m.fields[1];
    const ChatServer::Online* recipient = chat_.Named(to);
    // The sender is not told that he was blocked or that the recipient is offline.
    if (!recipient || lists_.value(recipient->account).contains(sender->nickName)) return;
    chat_.Deliver(*recipient->peer, kTeamInvite, m.fields);
}

void ChatNotices::GmLine(LinkPeer& peer, const ServerMessage& m) {
    // The line is named by who is logged in on this connection, never by
    // the name it carries.
    const ChatServer::Online* gm = chat_.From(peer);
    if (!gm || !gameMasters_.contains(gm->account)) return;
    // A line without a text field goes out with an empty text.
    const QStringList line{ChatNoticesN(gm->chatId), gm->nickName, m.fields.value(2)};
    // Goes to the connections with a logged-in user, the game master's own among them.
    for (const auto& p : links_.Chat().Peers())
        if (chat_.From(*p)) chat_.Deliver(*p, kGmChat, line);
}

void ChatNotices::WarTeamInvite(LinkPeer& peer, const ServerMessage& m) {
    const ChatServer::Online* inviter = chat_.Sender(m);
    if (!inviter || m.fields.size() < 5) return;
    const ChatServer::Online* invited = chat_.Named(m.fields[1]);
    if (!invited) return;
    // An invited user who has a team is not asked. The inviter gets his own message type back with
    // 0 in the fourth field, where an invitation carries the number he sent.
    if (chat_.WarTeams().TeamOf(invited->nickName)) {
        chat_.Deliver(peer, kChatNoticesWarTeamInvite, {ChatNoticesN(inviter->chatId), m.fields[1], inviter->nickName, ChatNoticesN(0), m.fields[4]});
        return;
    }
    chat_.Deliver(*invited->peer, kChatNoticesWarTeamInvite,
                  {ChatNoticesN(inviter->chatId), m.fields[1], inviter->nickName, m.fields[3], m.fields[4]});
}

void ChatNotices::WarTeamAnswer(const ServerMessage& m) {
    const ChatServer::Online* answerer = chat_.Sender(m);
    if (!answerer || m.fields.size() < 5) return;
    const ChatServer::Online* inviter = chat_.Named(m.fields[2]);
    if (!inviter) return;
    // Field 2 named the inviter on the way in and names the answerer on the way out: (id, answer,
    // A, x, y) from B reaches A as (B's id, answer, B, x, y).
    chat_.Deliver(*inviter->peer, kChatNoticesWarTeamInviteReply,
                  {ChatNoticesN(answerer->chatId), m.fields[1], answerer->nickName, m.fields[3], m.fields[4]});
}

}  // namespace testkit
