/*
 * Plays the chat server for the sample accounts. Login enters a user in online_, keyed by
 * nickname; the other handlers find their sender there by the chat id in field 0 and do nothing
 * for an unknown one. Answers leave through Deliver, which encodes them and applies the fault set
 * for their type. A sweep once a second drops users who fell silent or lost their link, then
 * retries chat lines held for a recipient whose link was down.
 */
#include "testkit/chat/ChatServer.h"

#include "platform/clock/Clock.h"
#include "testkit/login/LoginAnswers.h"
#include "testkit/net/PlatformLinks.h"

#include <algorithm>

namespace testkit {
namespace {

constexpr int kChatLogin = 101;
constexpr int kChatKeepAlive = 102;
constexpr int kAddFriend = 103;
constexpr int kAddFriendReply = 104;
constexpr int kDelFriend = 105;
constexpr int kFriendChat = 106;
constexpr int kFriendState = 107;
constexpr int kFollowFriend = 108;
constexpr int kSearchUser = 109;
constexpr uint32_t kChatIdBase = 500000;
constexpr int kSweepMs = 1000;

QString N(uint32_t value) { return QString::number(value); }

}  // namespace

ChatServer::ChatServer(PlatformLinks& links, QList<SampleAccount> accounts, FriendLists friends)
    : links_(links), accounts_(std::move(accounts)), friends_(std::move(friends)), codec_(links.Tables()) {
    LinkServer& chat = links_.Chat();
    chat.SetAnswer(kChatLogin, [this](LinkPeer& p, const ServerMessage& m) { Login(p, m); });
    chat.SetAnswer(kChatKeepAlive, [this](LinkPeer&, const ServerMessage& m) { KeepAlive(m); });
    chat.SetAnswer(kFriendState, [this](LinkPeer&, const ServerMessage& m) { State(m); });
    chat.SetAnswer(kAddFriend, [this](LinkPeer& p, const ServerMessage& m) { AddFriend(p, m); });
    chat.SetAnswer(kAddFriendReply, [this](LinkPeer&, const ServerMessage& m) { AnswerFriend(m); });
    chat.SetAnswer(kDelFriend, [this](LinkPeer& p, const ServerMessage& m) { DelFriend(p, m); });
    chat.SetAnswer(kFriendChat, [this](LinkPeer& p, const ServerMessage& m) { Chat(p, m); });
    chat.SetAnswer(kFollowFriend, [this](LinkPeer& p, const ServerMessage& m) { Follow(p, m); });
    chat.SetAnswer(kSearchUser, [this](LinkPeer& p, const ServerMessage& m) { Search(p, m); });
    // The war teams come before their directory, which is given a reference to them; the
    // destructor takes the two down in the opposite order.
    warTeams_ = std::make_unique<WarTeamServer>(*this, chat, LoadWarTeams());
    warTeamDirectory_ = std::make_unique<WarTeamDirectoryServer>(*this, chat, *warTeams_);
    links_.clientEnded = [this](const QString& account) {
        if (const Online* user = OfAccount(account)) Drop(user->nickName);
    };
    links_.linkClosed = [this](const QString& account) {
        // A closed link only marks the time. The user stays online, as he may be moving to a new
        // connection, and SweepSilent decides when he has been away too long.
        if (const Online* user = OfAccount(account)) online_[user->nickName].unlinked = platform::TimeGetTime();
    };
    QObject::connect(&sweep_, &QTimer::timeout, [this] { SweepSilent(); });
    sweep_.start(kSweepMs);
}

ChatServer::~ChatServer() {
    // The hooks and handlers hold this object's address, so they are taken off links that live on
    // after it.
    links_.clientEnded = nullptr;
    links_.linkClosed = nullptr;
    warTeamDirectory_.reset();
    warTeams_.reset();
    for (const int type : {kChatLogin, kChatKeepAlive, kFriendState, kAddFriend, kAddFriendReply, kDelFriend,
                           kFriendChat, kFollowFriend, kSearchUser})
        links_.Chat().SetAnswer(type, nullptr);
}

// The fault stays for later messages of the type until another is set; kNone ends it.
void ChatServer::SetFault(int cmdType, Fault fault) { faults_[cmdType] = fault; }

// 0 means offline, and Login sends it as such in the friend list.
uint32_t ChatServer::ChatIdOf(const QString& nickName) const {
    const auto it = online_.constFind(nickName);
    return it == online_.cend() ? 0 : it->chatId;
}

// Sends one message, changed by the fault of its type. With kLate the message is kept, and the
// next one of a type that is not late goes out ahead of it: a late A followed by B arrives as B,
// A. Several late ones keep their order.
void ChatServer::Deliver(LinkPeer& peer, int cmdType, const QStringList& fields) {
    const PlatformBody body = codec_.Encode(cmdType, fields);
    // Fields that do not fit the type's table send nothing, and held messages go on waiting.
    if (!body.ok()) return;
    const auto found = faults_.find(cmdType);
    const Fault fault = found == faults_.end() ? Fault::kNone : found->second;
    // A held answer goes out after this one.
    const QList<Late> held = fault == Fault::kLate ? QList<Late>{} : std::exchange(late_, {});
    switch (fault) {
        case Fault::kNone: peer.SendRaw(cmdType, body.body); break;
        // Cuts the body in half, rounding down: 9 bytes become 4.
        case Fault::kMalformed: peer.SendRaw(cmdType, body.body.left(body.body.size() / 2)); break;
        case Fault::kDuplicate:
            peer.SendRaw(cmdType, body.body);
            peer.SendRaw(cmdType, body.body);
            break;
        // The message is lost, but those held before it still go out below.
        case Fault::kDrop: break;
        case Fault::kLate: late_.append({&peer, body.body, cmdType}); break;
    }
    for (const Late& late : held) late.peer->SendRaw(late.cmdType, late.body);
}

// The table is keyed by nickname, so an id needs a search through it. A missing or unreadable
// field reads as 0, unlike the ids Login gives out. The pointer leads into online_ and must not be
// used after the table changes.
const ChatServer::Online* ChatServer::Sender(const ServerMessage& m) const {
    const uint32_t chatId = static_cast<uint32_t>(m.fields.value(0).toLongLong());
    for (const Online& user : online_)
        if (user.chatId == chatId) return &user;
    return nullptr;
}

const ChatServer::Online* ChatServer::Named(const QString& nickName) const {
    const auto it = online_.constFind(nickName);
    return it == online_.cend() ? nullptr : &*it;
}

const ChatServer::Online* ChatServer::OfAccount(const QString& account) const {
    for (const Online& user : online_)
        if (user.account == account) return &user;
    return nullptr;
}

// Goes by the connection and not by the id a message claims, for callers that must know who really
// sent it.
const ChatServer::Online* ChatServer::From(const LinkPeer& peer) const {
    for (const Online& user : online_)
        if (user.peer == &peer) return &user;
    return nullptr;
}

std::optional<SampleAccount> ChatServer::AccountByNick(const QString& nickName) const {
    for (const SampleAccount& a : accounts_)
        if (a.nickName == nickName) return a;
    return std::nullopt;
}

bool ChatServer::HasFriend(const QString& account, const QString& nickName) const {
    for (const FriendEntry& entry : friends_.value(account))
        if (entry.nickName == nickName) return true;
    return false;
}

// Looks at the others' lists, not at the user's own: if A lists B but B has deleted A, A still
// hears about B.
QList<const ChatServer::Online*> ChatServer::FollowersOf(const QString& nickName) const {
    QList<const Online*> followers;
    for (const Online& user : online_)
        if (user.nickName != nickName && HasFriend(user.account, nickName)) followers << &user;
    return followers;
}

// State 1 tells that the user came online, 2 that he left. TakeOffline passes a copy, as the entry
// is gone by then.
void ChatServer::TellFriends(const Online& user, int state) {
    for (const Online* follower : FollowersOf(user.nickName))
        Deliver(*follower->peer, kFriendState, {N(static_cast<uint32_t>(state)), N(user.chatId), user.nickName});
}

// A friend already on the list does not make it full, so asking for him again is not turned down
// even when there is no room for a new name.
bool ChatServer::ListFull(const QString& account, const QString& nickName) const {
    return !HasFriend(account, nickName) && friends_.value(account).size() >= kMostFriends;
}

void ChatServer::Befriend(const QString& account, const SampleAccount& other) {
    // Accepting the same request twice adds one entry.
    if (!HasFriend(account, other.nickName))
        friends_[account].append({other.nickName, other.account, ProfileOf(other.account).number});
}

void ChatServer::Login(LinkPeer& peer, const ServerMessage& m) {
    const QStringList& f = m.fields;
    const auto sample = f.size() >= 2 ? FindSampleAccount(accounts_, f[1]) : std::nullopt;
    // The id must match the account as text, and the game login, when a check is set, must agree
    // as well.
    const bool loggedIn = sample && N(sample->userId) == f[0] &&
                          (!gameLogin || gameLogin(sample->account, sample->userId));
    if (!loggedIn) {
        Deliver(peer, kChatLogin, {N(0)});
        return;
    }
    Online& user = online_[sample->nickName];
    // Replaces the whole entry, so a second login under the nickname takes over with the new
    // connection and without the old one's times. User id 12 gives chat id 500012.
    user = {&peer, sample->userId + kChatIdBase, sample->account, sample->nickName, std::nullopt, std::nullopt};
    const QList<FriendEntry> list = friends_.value(sample->account).mid(0, kMostFriends);
    // Three fields, then four for each friend: two friends make 3 + 8 = 11 fields. The list is cut
    // before it is counted, so count and entries agree.
    QStringList fields{N(1), N(user.chatId), N(static_cast<uint32_t>(list.size()))};
    for (const FriendEntry& entry : list)
        fields << N(ChatIdOf(entry.nickName)) << entry.nickName << entry.userName << N(entry.number);
    Deliver(peer, kChatLogin, fields);
    // Friends hear of him after his own answer has been sent.
    TellFriends(user, 1);
}

void ChatServer::TakeOffline(const QString& nickName) {
    const auto found = online_.constFind(nickName);
    if (found == online_.cend()) return;
    // Copied before the entry is removed, since the friends are told his chat id and name
    // afterwards.
    const Online leaving = *found;
    online_.remove(nickName);
    TellFriends(leaving, 2);
}

void ChatServer::State(const ServerMessage& m) {
    const Online* user = Sender(m);
    // State 2 is the only one acted on; a user comes online through Login.
    if (user && m.fields.value(1) == QLatin1String("2")) TakeOffline(user->nickName);
}

void ChatServer::KeepAlive(const ServerMessage& m) {
    if (const Online* user = Sender(m)) online_[user->nickName].keptAlive = platform::TimeGetTime();
}

void ChatServer::SweepSilent() {
    const uint32_t now = platform::TimeGetTime();
    QStringList silent;
    for (Online& user : online_) {
        // The account has a link again, so the move is over and the time no longer counts against
        // him.
        if (user.unlinked && links_.Linked(user.account)) user.unlinked.reset();
        // A user who has sent no keep-alive yet counts as quiet for 0 ms, so silence alone does
        // not drop him.
        const uint32_t quiet = user.keptAlive ? platform::TicksBetween(*user.keptAlive, now) : 0;
        const bool gone = user.unlinked && platform::TicksBetween(*user.unlinked, now) > kMovingMs;
        if (quiet > kSilentMs || gone) silent << user.nickName;
    }
    // Dropped after the loop, because removing entries while walking online_ would break the walk.
    for (const QString& nickName : silent) Drop(nickName);
    QList<Waiting> still;
    // Emptied first and refilled with the lines that must wait on, in their old order. As the
    // drops come before this, a line to a user dropped just now is answered as undeliverable in
    // the same sweep.
    for (const Waiting& line : std::exchange(waiting_, {}))
        if (!PassLine(*line.senderPeer, line.senderNick, line.to, line.text)) still << line;
    waiting_ = still;
}

void ChatServer::Drop(const QString& nickName) {
    TakeOffline(nickName);
    links_.Population().Drop(nickName);
}


void ChatServer::AddFriend(LinkPeer& peer, const ServerMessage& m) {
    const Online* asker = Sender(m);
    const QString target = m.fields.value(1);
    if (!asker) return;
    // A full list on either side takes no one: the asker hears so at once,
    // and the other side is not asked for what he could not take.
    const auto targetAccount = AccountByNick(target);
    // A target that is no sample account has no list to check and gets the offline answer below.
    // Code 3 stands for a full list, 4 for a user who is not online.
    if (ListFull(asker->account, target) ||
        (targetAccount && ListFull(targetAccount->account, asker->nickName))) {
        Deliver(peer, kAddFriendReply, {N(3), N(0), target});
        return;
    }
    const auto found = online_.constFind(target);
    if (found == online_.cend()) {
        Deliver(peer, kAddFriendReply, {N(4), N(0), target});
        return;
    }
    // A blacklisted asker gets no answer, so he cannot tell a refusal from a request left open.
    if (refuses && refuses(found->account, asker->nickName)) return;
    Deliver(*found->peer, kAddFriend, {N(1), N(asker->chatId), asker->nickName, m.fields.value(2)});
}

void ChatServer::AnswerFriend(const ServerMessage& m) {
    const Online* answerer = Sender(m);
    const QString askerName = m.fields.value(2);
    const auto asker = online_.constFind(askerName);
    // The asker must still be online; if he left in the meantime, the answer is dropped and no
    // list changes.
    if (!answerer || asker == online_.cend()) return;
    const QString answer = m.fields.value(3);
    if (answer == QLatin1String("1")) {
        const auto answererAccount = FindSampleAccount(accounts_, answerer->account);
        const auto askerAccount = FindSampleAccount(accounts_, asker->account);
        if (!answererAccount || !askerAccount) return;
        // A list that filled since the request takes no one: both hear that
        // a list is full, the one answer their clients have for it.
        if (ListFull(asker->account, answerer->nickName) || ListFull(answerer->account, asker->nickName)) {
            Deliver(*asker->peer, kAddFriendReply, {N(3), N(answerer->chatId), answerer->nickName});
            Deliver(*answerer->peer, kAddFriendReply, {N(3), N(asker->chatId), asker->nickName});
            return;
        }
        // Both lists are changed before either side is told, so neither hears of a friendship that
        // only one list holds.
        Befriend(asker->account, *answererAccount);
        Befriend(answerer->account, *askerAccount);
        Deliver(*asker->peer, kAddFriendReply,
                {N(1), N(answerer->chatId), answerer->nickName, answerer->account,
                 N(ProfileOf(answerer->account).number)});
        Deliver(*answerer->peer, kAddFriendReply,
                {N(1), N(asker->chatId), asker->nickName, asker->account, N(ProfileOf(asker->account).number)});
    } else {
        // Any answer but 1 is a refusal, and just the asker hears of it.
        Deliver(*asker->peer, kAddFriendReply, {N(2), N(answerer->chatId), answerer->nickName});
    }
}

void ChatServer::DelFriend(LinkPeer& peer, const ServerMessage& m) {
    const Online* user = Sender(m);
    if (!user) return;
    const QString name = m.fields.value(1);
    QList<FriendEntry>& list = friends_[user->account];
    // Only the user's own list changes; he stays on the other's list. The answer is 1 even when
    // the name was not there.
    list.removeIf([&](const FriendEntry& entry) { return entry.nickName == name; });
    Deliver(peer, kDelFriend, {N(1), name});
}

void ChatServer::Chat(LinkPeer& peer, const ServerMessage& m) {
    const Online* sender = Sender(m);
    if (!sender || m.fields.size() < 5) return;
    // Behind a line that waits, the sender's next lines to the same
    // recipient wait too, so that they keep their order; his lines to
    // anyone else go on at once.
    const QString& to = m.fields[2];
    const bool behind = std::any_of(waiting_.cbegin(), waiting_.cend(), [&](const Waiting& line) {
        return line.senderNick == sender->nickName && line.to == to;
    });
    // PassLine is not tried behind a waiting line. If B logs in again after A's first line was
    // held, A's second line could go at once and overtake it; instead both leave with the next
    // sweep.
    if (behind || !PassLine(peer, sender->nickName, to, m.fields[4]))
        waiting_.append({&peer, sender->nickName, to, m.fields[4]});
}

// Returns false only when the line has to wait; a line that cannot be delivered is answered and
// counts as done. The sender is looked up by name again, as he may have gone offline while his
// line waited.
bool ChatServer::PassLine(LinkPeer& senderPeer, const QString& senderNick, const QString& to, const QString& text) {
    const auto recipient = online_.constFind(to);
    const Online* sender = Named(senderNick);
    // Tested before the failures, so a recipient between two connections is not reported as
    // offline.
    if (recipient != online_.cend() && recipient->unlinked) return false;
    if (!sender || recipient == online_.cend() || (refuses && refuses(recipient->account, senderNick))) {
        // The same answer serves for an offline and for a refusing recipient, so the sender does
        // not learn that he is blacklisted. The 0 in front takes the place of the sender's chat
        // id.
        Deliver(senderPeer, kFriendChat, {N(0), N(0), to, senderNick, text});
        return true;
    }
    const QStringList line{N(sender->chatId), N(0), to, senderNick, text};
    Deliver(*recipient->peer, kFriendChat, line);
    // The sender gets his line back as the sign that it went out; writing to himself, he gets it
    // once.
    if (recipient->peer != &senderPeer) Deliver(senderPeer, kFriendChat, line);
    return true;
}

std::optional<RoomPlace> ChatServer::WhereIs(const QString& account) const {
    const int roomId = links_.RoomOf(account);
    if (roomId == 0) return std::nullopt;
    // The sample platform has one game and one server, both numbered 1 here, so only the room id
    // varies.
    return RoomPlace{1, 1, static_cast<uint32_t>(roomId)};
}

void ChatServer::Follow(LinkPeer& peer, const ServerMessage& m) {
    const QString name = m.fields.value(2);
    const auto found = online_.constFind(name);
    if (!Sender(m)) return;
    if (found == online_.cend()) {
        Deliver(peer, kFollowFriend, {N(0), name, N(0), N(0), N(0)});
        return;
    }
    // A user who is online but in no room is still found: the first field is 1 and the place holds
    // RoomPlace's default numbers.
    const RoomPlace place = WhereIs(found->account).value_or(RoomPlace{});
    Deliver(peer, kFollowFriend, {N(1), name, N(place.gameId), N(place.server), N(place.roomId)});
}

void ChatServer::Search(LinkPeer& peer, const ServerMessage& m) {
    const Online* asker = Sender(m);
    if (!asker) return;
    // Kind 3 searches for someone to invite to a team and has result codes of its own: 3 found and
    // 4 not found, against 1 and 2 for other kinds.
    const bool teamInvite = m.fields.value(1) == QLatin1String("3");
    const QString name = m.fields.value(2);
    // Searches all the sample accounts, so a user who is offline is found too; the online field
    // tells the two apart.
    const auto found = AccountByNick(name);
    if (!found) {
        Deliver(peer, kSearchUser, {N(teamInvite ? 4 : 2), QStringLiteral("没有找到昵称为") + name + QStringLiteral("的玩家！")});
        return;
    }
    const uint32_t online = online_.contains(name) ? 1 : 0;
    Deliver(peer, kSearchUser,
            {N(teamInvite ? 3 : 1), found->account, found->nickName, N(ProfileOf(found->account).number), N(online),
             N(ProfileOf(found->account).level)});
}

}  // namespace testkit
