/*
 * Wires four local servers, two TCP and two UDP, to the objects that answer their messages.
 * `Start` opens each server and installs a handler that logs a message first and then passes it to
 * that server's answer chain. On the game and room servers the chain begins by noting which
 * account and room a link belongs to. `RoomOf`, `Linked` and the closing callbacks read that
 * shared table, which is keyed by peer address. Links made by the platform's own peer are marked
 * as they arrive, so the log can leave them out.
 */
#include "testkit/net/PlatformLinks.h"

namespace testkit {
namespace {

constexpr int kRoomKeepAlive = 29;
constexpr int kLogin = 1;
constexpr int kEnterRoom = 2;
constexpr int kLeaveRoom = 4;
constexpr int kEntryRoomField = 3;

// The login's password hashes (fields 1 and 3) are not shown.
QString Shown(const ServerMessage& message) {
    // Masks a copy, so the handlers still get the real fields: `a;b;c;d` is logged as
    // `a;********;c;********`.
    QStringList fields = message.fields;
    if (message.cmdType == kLogin)
        for (const int secret : {1, 3})
            if (secret < fields.size()) fields[secret] = QStringLiteral("********");
    return fields.join(QLatin1Char(';'));
}

using Answer = std::function<void(LinkPeer& peer, const ServerMessage& message)>;

void KeepAliveOnly(LinkPeer& peer, const ServerMessage& message) {
    if (message.cmdType == kRoomKeepAlive) peer.Send(kRoomKeepAlive, {QStringLiteral("0")});
}

}  // namespace

// The scenario and the video server use `*room_` and `*video_`, so the servers must stay declared
// before them in the class.
PlatformLinks::PlatformLinks(const korvath::MessageTables& clientTables)
    : tables_(clientTables),
      game_(std::make_unique<LinkServer>(LinkServer::kTcp, clientTables)),
      room_(std::make_unique<LinkServer>(LinkServer::kTcp, clientTables)),
      chat_(std::make_unique<LinkServer>(LinkServer::kUdp, clientTables)),
      video_(std::make_unique<LinkServer>(LinkServer::kUdp, clientTables)),
      scenario_(std::make_unique<RoomScenarioPlayer>(*room_)),
      videos_(std::make_unique<VideoServer>(*video_, [] { return SampleRoom().videos; })) {}

// The flag is cleared when `work` returns, so a nested call would end the marking early for the
// outer one.
bool PlatformLinks::AsOwnPeer(const std::function<bool()>& work) {
    takingOwnPeer_ = true;
    const bool done = work();
    takingOwnPeer_ = false;
    return done;
}

bool PlatformLinks::Reported(const LinkPeer& peer) {
    // The mark outlives `AsOwnPeer`. A pointer is enough as a key because a `LinkServer` keeps its
    // peers until it is destroyed, so no later client gets the same address.
    if (takingOwnPeer_) ownPeer_.insert(&peer);
    return showOwnPeer_ || !ownPeer_.contains(&peer);
}

void PlatformLinks::Report(LinkServer& server, const QString& name, QTextStream& out, Answer answer) {
    // A server holds one handler, so a later `SetHandler` would replace this whole chain;
    // `SetAnswer` adds to it. `out` is held by reference and must outlive the handlers.
    server.SetHandler([this, name, &out, answer](LinkPeer& peer, const ServerMessage& message) {
        if (Reported(peer))
            out << name << ": message " << message.cmdType << " #" << message.msgindex << " [" << Shown(message) << "]"
                << Qt::endl;
        answer(peer, message);
    });
    // Runs for TCP only; a UDP sender is first marked by its first message.
    server.SetConnectHandler([this, name, &out](LinkPeer& peer) {
        if (Reported(peer)) out << name << ": a client connected" << Qt::endl;
    });
}

void PlatformLinks::Identify(LinkPeer& peer, const ServerMessage& message) {
    if (message.cmdType == kLogin || message.cmdType == kEnterRoom) clientLinks_[&peer].account = message.fields.value(0);
    if (message.cmdType == kEnterRoom) {
        // A missing or non-numeric field gives 0, which counts as no room.
        clientLinks_[&peer].roomId = message.fields.value(kEntryRoomField).toInt();
        clientLinks_[&peer].entry = ++entries_;
    }
    if (message.cmdType == kLeaveRoom)
        if (const auto link = clientLinks_.find(&peer); link != clientLinks_.end()) link->second.roomId = 0;
}

void PlatformLinks::LinkClosed(LinkPeer& peer) {
    const auto link = clientLinks_.find(&peer);
    if (link == clientLinks_.end() || link->second.account.isEmpty()) return;
    // The entry stays in the table after the close; lookups skip it through `Connected()`.
    const auto& tell = link->second.roomId != 0 ? clientEnded : linkClosed;
    if (tell) tell(link->second.account);
}

// With room 5 entered first and room 7 second over two open links, the result is 7; once 7 is
// left, it is 5.
int PlatformLinks::RoomOf(const QString& account) const {
    const ClientLink* latest = nullptr;
    for (const auto& [peer, link] : clientLinks_)
        if (link.account == account && link.roomId != 0 && peer->Connected() && (!latest || link.entry > latest->entry))
            latest = &link;
    return latest ? latest->roomId : 0;
}

bool PlatformLinks::Linked(const QString& account) const {
    for (const auto& [peer, link] : clientLinks_)
        if (link.account == account && peer->Connected()) return true;
    return false;
}

bool PlatformLinks::Start(const LinkPorts& ports, QTextStream& out) {
    const struct {
        LinkServer& server;
        quint16 port;
        const char* name;
        Answer answer;
    } servers[] = {
        {*game_, ports.game, "game server (TCP)",
         [this](LinkPeer& peer, const ServerMessage& message) {
             Identify(peer, message);
             KeepAliveOnly(peer, message);
         }},
        {*room_, ports.room, "room server (TCP)",
         [this](LinkPeer& peer, const ServerMessage& message) {
             // `Identify` runs first so that `RoomOf` is already current for the steps below.
             Identify(peer, message);
             answers_.Room(peer, message);
             hostAnswers_.Room(peer, message);
             population_.Room(peer, message, answers_);
             chatRelay_.Room(*room_, peer, message, answers_.SeatOf(message).nickName);
             voiceRelay_.Room(*room_, peer, message);
             videos_->Room(peer, message);
             scenario_->OnMessage(peer, message);
         }},
        {*chat_, ports.chat, "chat server (UDP)",
         [this](LinkPeer& peer, const ServerMessage& message) { answers_.Chat(peer, message); }},
        {*video_, ports.video, "video server (UDP)",
         [this](LinkPeer& peer, const ServerMessage& message) {
             KeepAliveOnly(peer, message);
             videos_->Video(peer, message);
         }},
    };
    // A client that ends without leaving its room leaves it, and its host,
    // when its link closes.
    room_->SetCloseHandler([this](LinkPeer& peer) {
        // The user is taken out of rooms and hosts before the callbacks hear of the close.
        population_.Closed(peer);
        hostAnswers_.Closed(peer);
        LinkClosed(peer);
    });
    game_->SetCloseHandler([this](LinkPeer& peer) { LinkClosed(peer); });
    bool all = true;
    for (const auto& s : servers) {
        const QString name = QString::fromLatin1(s.name);
        // One failure does not stop the rest: the other servers still start and keep running.
        if (!s.server.Listen(s.port)) {
            out << name << ": cannot listen on 127.0.0.1:" << s.port << Qt::endl;
            all = false;
            continue;
        }
        Report(s.server, name, out, s.answer);
        out << name << " on 127.0.0.1:" << s.server.Port() << Qt::endl;
    }
    return all;
}

}  // namespace testkit
