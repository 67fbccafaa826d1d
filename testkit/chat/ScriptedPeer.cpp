/*
 * Plays a second user against the test servers, over one link each for game, chat and room. What
 * comes in on the links as text fields ends in Arrive, which records it and, for chat messages,
 * may send an automatic reply at once. LogIn and EnterRoom send a request and then watch that
 * record for a new reply. The chat id taken from the login reply goes into the later chat
 * messages, so LogIn has to succeed before they mean anything.
 */
#include "testkit/chat/ScriptedPeer.h"

#include "client/net/NW_clsNetWork.h"
#include "testkit/login/LoginAnswers.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/PlatformLinks.h"

#include <algorithm>

namespace testkit {
namespace {

const QString kLoopback = QStringLiteral("127.0.0.1");
const QString kVersion = QStringLiteral("000.001");
constexpr int kLogin = 1;
constexpr int kEnterRoom = 2;
constexpr int kLeaveRoom = 4;
constexpr int kScriptedPeerChatLogin = 101;
constexpr int kScriptedPeerAddFriend = 103;
constexpr int kScriptedPeerFriendChat = 106;
constexpr int kWarChat = 118;
constexpr int kWarTeamInvite = 125;
constexpr int kWarTeamInviteReply = 126;

QString ScriptedPeerN(int64_t value) { return QString::number(value); }

}  // namespace

// The tables are held by reference and used for each new link, so they must outlive the peer.
ScriptedPeer::ScriptedPeer(const korvath::MessageTables& tables, SampleAccount account)
    : tables_(tables), account_(std::move(account)) {}

// The links' handlers capture this object, so the links are disconnected while its members still
// exist. A link is null when its login step was never reached.
ScriptedPeer::~ScriptedPeer() {
    for (const auto& link : {game_, chat_, room_})
        if (link) link->Disconnect();
}

void ScriptedPeer::CloseGameLink() {
    if (game_) game_->Disconnect();
}

QList<QStringList> ScriptedPeer::ChatArrivals(int cmdType) const {
    QList<QStringList> found;
    for (const PeerArrival& a : arrivals_)
        if (a.link == QLatin1String("chat") && a.cmdType == cmdType) found << a.fields;
    return found;
}

// The arrival is recorded before any reaction, so a waiting LogIn or a test finds it whether or
// not an answer follows.
void ScriptedPeer::Arrive(const QString& link, int cmdType, const QStringList& fields) {
    arrivals_.append({link, cmdType, fields});
    if (link != QLatin1String("chat")) return;
    // A refusal leaves the id as it was.
    if (cmdType == kScriptedPeerChatLogin && fields.value(0) == QLatin1String("1")) chatId_ = fields.value(1).toUInt();
    // The server echoes a line to its sender, so only lines addressed to this peer and written by
    // someone else are answered; field 0 = 0 marks an undelivered one.
    if (cmdType == kScriptedPeerFriendChat && !autoAnswer.isEmpty() && fields.value(2) == account_.nickName &&
        fields.value(3) != account_.nickName && fields.value(0) != QLatin1String("0"))
        Say(fields.value(3), autoAnswer);
    if (acceptInvitations && cmdType == kScriptedPeerAddFriend && fields.value(0) == QLatin1String("1"))
        AnswerFriend(fields.value(1).toUInt(), fields.value(2), 1);
    if (acceptInvitations && cmdType == kWarTeamInvite && fields.value(3).toUInt() != 0)
        SendChat(kWarTeamInviteReply, {ScriptedPeerN(chatId_), ScriptedPeerN(1), fields.value(2), fields.value(3), fields.value(4)});
    // Skipping lines under its own nickname keeps the peer from answering its own answer without
    // end. Fields 1 to 3 go back unchanged, which puts the reply in the same team.
    if (cmdType == kWarChat && !warChatAnswer.isEmpty() && fields.value(0) != QLatin1String("0") &&
        fields.value(4) != account_.nickName)
        WarChat(fields.value(1).toUInt(), fields.value(2).toUInt(), fields.value(3), warChatAnswer);
}

// Fields travel as one string separated by zero characters. Before LogIn has made the chat link,
// the message is silently dropped.
void ScriptedPeer::SendChat(int cmdType, const QStringList& fields) {
    if (chat_) chat_->SendMessage(cmdType, fields.join(QChar(0)));
}

bool ScriptedPeer::LogIn(const LinkPorts& ports, int timeoutMs) {
    // The wait ends at the reply, a refusal as an acceptance: the bound is for
    // a reply that never comes.
    const auto replies = [this](const QString& link, int cmdType) {
        QList<QStringList> found;
        for (const PeerArrival& a : arrivals_)
            if (a.link == link && a.cmdType == cmdType) found.append(a.fields);
        return found;
    };
    // Comparing with the count taken before sending keeps a reply from an earlier login from
    // ending the wait: with one on record, a second must come. That also means last() never meets
    // an empty list.
    const auto answered = [&](const QString& link, int cmdType, qsizetype before) {
        return WaitUntil([&] { return replies(link, cmdType).size() > before; }, timeoutMs) &&
               replies(link, cmdType).last().value(0) == QLatin1String("1");
    };
    const QString game = QStringLiteral("game");
    const QString chat = QStringLiteral("chat");

    game_ = std::make_shared<korvath::NW_clsNetWork>(tables_);
    game_->SetReceiveMessage([this](int t, int, const QStringList& f) { Arrive(QStringLiteral("game"), t, f); });
    game_->Connect(kLoopback, ports.game);
    const QString hash = LoginAnswers::PasswordHash(account_.password);
    const qsizetype gameReplies = replies(game, kLogin).size();
    game_->SendMessage(kLogin, QStringList{account_.account, hash, kVersion, hash}.join(QChar(0)));
    if (!answered(game, kLogin, gameReplies)) return false;

    // The chat login comes second because the chat server accepts only a user who is already
    // logged in on the game server.
    chat_ = std::make_shared<korvath::NW_clsNetWork>(tables_);
    chat_->SetReceiveMessage([this](int t, int, const QStringList& f) { Arrive(QStringLiteral("chat"), t, f); });
    chat_->Connect(kLoopback, ports.chat, platform::SocketControl::kUdp);
    const qsizetype chatReplies = replies(chat, kScriptedPeerChatLogin).size();
    SendChat(kScriptedPeerChatLogin, {ScriptedPeerN(account_.userId), account_.account, account_.nickName});
    return answered(chat, kScriptedPeerChatLogin, chatReplies) && chatId_ > 0;
}

// As a client does, it leaves the room it is in before it enters another;
// it does so over the link it has.
bool ScriptedPeer::EnterRoom(const LinkPorts& ports, int roomId, int timeoutMs) {
    // Entering room 3 and then 5 sends a leave for 3 and the entry for 5 over the same link,
    // without waiting for an answer to the leave. Only a first entry builds a link and sets its
    // handlers.
    if (room_ && roomId_ != 0) {
        room_->SendMessage(kLeaveRoom, QStringList{ScriptedPeerN(account_.userId), ScriptedPeerN(1), ScriptedPeerN(roomId_)}.join(QChar(0)));
    } else {
        room_ = std::make_shared<korvath::NW_clsNetWork>(tables_);
        room_->SetReceiveMessage([this](int t, int, const QStringList& f) { Arrive(QStringLiteral("room"), t, f); });
        // Byte bodies come with the link's appended zero.
        room_->SetReceiveMessageEx([this](int t, int, const QByteArray& body) {
            if (roomBytes) roomBytes(t, body.chopped(1));
        });
        room_->Connect(kLoopback, ports.room);
    }
    const auto entries = [this] {
        return std::count_if(arrivals_.begin(), arrivals_.end(), [](const PeerArrival& a) {
            return a.link == QLatin1String("room") && a.cmdType == kEnterRoom;
        });
    };
    const auto before = entries();
    room_->SendMessage(kEnterRoom, QStringList{account_.account, ScriptedPeerN(account_.userId), ScriptedPeerN(1), ScriptedPeerN(roomId), ScriptedPeerN(0)}.join(QChar(0)));
    // Stored without waiting for the answer, so after a timeout the next call still leaves this
    // room first.
    roomId_ = roomId;
    // Any new entry reply counts, whatever its fields say; a test that needs the outcome must read
    // the arrival.
    return WaitUntil([&] { return entries() > before; }, timeoutMs);
}

void ScriptedPeer::SendRoomBytes(int cmdType, const QByteArray& body) {
    if (room_) room_->SendByteMessage(cmdType, static_cast<int>(body.size()), body);
}

void ScriptedPeer::AddFriend(const QString& nickName, const QString& note) {
    SendChat(kScriptedPeerAddFriend, {ScriptedPeerN(chatId_), nickName, note});
}

void ScriptedPeer::AnswerFriend(uint32_t askerId, const QString& askerName, int answer) {
    // The id goes out as a signed number: one above 2147483647 becomes negative, as 4294967295
    // becomes -1.
    SendChat(104, {ScriptedPeerN(chatId_), ScriptedPeerN(static_cast<int32_t>(askerId)), askerName, ScriptedPeerN(answer)});
}

void ScriptedPeer::Say(const QString& toName, const QString& text) {
    SendChat(kScriptedPeerFriendChat, {ScriptedPeerN(chatId_), ScriptedPeerN(0), toName, account_.nickName, text});
}

// The first of these starts the server's watch on this peer; from then on a silence longer than
// 60000 ms takes it offline.
void ScriptedPeer::KeepAlive() { SendChat(102, {ScriptedPeerN(chatId_)}); }

// Only the message is sent: the link stays open and the chat id is kept.
void ScriptedPeer::LeaveChat() { SendChat(107, {ScriptedPeerN(chatId_), ScriptedPeerN(2)}); }

void ScriptedPeer::Follow(uint32_t friendId, const QString& friendName) {
    SendChat(108, {ScriptedPeerN(chatId_), ScriptedPeerN(static_cast<int32_t>(friendId)), friendName});
}

void ScriptedPeer::Search(int mode, const QString& nickName) { SendChat(109, {ScriptedPeerN(chatId_), ScriptedPeerN(mode), nickName}); }

void ScriptedPeer::LeaveWarTeam(uint32_t serverKey) { SendChat(117, {ScriptedPeerN(chatId_), ScriptedPeerN(serverKey), ScriptedPeerN(0), QString(), ScriptedPeerN(1)}); }

void ScriptedPeer::WarChat(uint32_t serverKey, uint32_t teamId, const QString& teamName, const QString& text) {
    SendChat(118, {ScriptedPeerN(chatId_), ScriptedPeerN(serverKey), ScriptedPeerN(teamId), teamName, account_.nickName, text});
}

void ScriptedPeer::InviteToParty(const QString& nickName, uint32_t roomId, const QString& roomIp, uint32_t code,
                                 uint32_t gameId) {
    // The room is the caller's to name; it is not compared with the one the peer entered.
    SendChat(123, {ScriptedPeerN(chatId_), account_.nickName, nickName, ScriptedPeerN(1), ScriptedPeerN(roomId), roomIp, ScriptedPeerN(code), ScriptedPeerN(gameId)});
}

void ScriptedPeer::GmLine(const QString& text) { SendChat(124, {ScriptedPeerN(chatId_), account_.account, text}); }

}  // namespace testkit
