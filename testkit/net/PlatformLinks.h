#pragma once

#include "testkit/net/HostAnswers.h"
#include "testkit/net/LinkServer.h"
#include "testkit/net/RoomAnswers.h"
#include "testkit/net/RoomChatRelay.h"
#include "testkit/net/RoomPopulation.h"
#include "testkit/net/RoomScenarioPlayer.h"
#include "testkit/net/RoomVoiceRelay.h"
#include "testkit/video/VideoServer.h"

#include <QString>
#include <QTextStream>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace korvath {
class MessageTables;
}

namespace testkit {

// The ports of the platform's link servers; the platform's own by default.
struct LinkPorts {
    quint16 game = 8887;   // game server, TCP
    quint16 room = 8888;   // room server, TCP
    quint16 chat = 7000;   // chat server, UDP
    quint16 video = 9999;  // video server, UDP
};

// The link servers of the local stand-in platform: the game and room servers
// answer the room keep-alive, the room server entering a room and the chat
// server its keep-alive, as `Answers()` says; every message a client sends is
// reported, and those of the platform's own scripted peer when asked.
class PlatformLinks {
public:
    explicit PlatformLinks(const korvath::MessageTables& clientTables);

    // Starts the four servers on 127.0.0.1 and reports each to `out`; false
    // when one of them cannot listen.
    bool Start(const LinkPorts& ports, QTextStream& out);

    // Runs `work`, in which the platform's own scripted peer logs in, and
    // returns what it returns. Whatever connects or sends meanwhile is that
    // peer's (the platform logs it in before it says it is ready), and what
    // comes over those links is reported only after ShowOwnPeer(true).
    bool AsOwnPeer(const std::function<bool()>& work);
    void ShowOwnPeer(bool shown) { showOwnPeer_ = shown; }

    LinkServer& Game() { return *game_; }
    LinkServer& Room() { return *room_; }
    LinkServer& Chat() { return *chat_; }
    LinkServer& Video() { return *video_; }
    RoomAnswers& Answers() { return answers_; }
    // The room server's scenario, played after its answers; none until a test or the run plays one.
    RoomScenarioPlayer& Scenario() { return *scenario_; }
    // The host messages and the members of the user's host.
    HostAnswers& HostScenario() { return hostAnswers_; }
    // Who is in which room, for several users at once.
    RoomPopulation& Population() { return population_; }
    // Room voice between the members of a room.
    RoomVoiceRelay& RoomVoice() { return voiceRelay_; }
    // The room's video list and the video server's streams.
    VideoServer& Videos() { return *videos_; }
    // The client's tables the servers read and write with.
    const korvath::MessageTables& Tables() const { return tables_; }

    // A client has one link to the platform's game or room servers: it
    // logs in (1) on the game server, then moves that link to a room's
    // server to enter a room (2), and leaves a room (4) before it moves on.
    // The room the account's client is in: the one it entered last over a
    // link still open and has not left; 0 when none.
    int RoomOf(const QString& account) const;
    // Whether a link of the account's client is open.
    bool Linked(const QString& account) const;
    // Called when a room link closes while its client is in the room it
    // entered over it: the client ended (killed, crashed, its network gone).
    std::function<void(const QString& account)> clientEnded;
    // Called when a link closes while its client is in no room: the client
    // is moving it to a room's server, or it ended.
    std::function<void(const QString& account)> linkClosed;

private:
    // Whether what comes over `peer` is reported.
    bool Reported(const LinkPeer& peer);
    void Report(LinkServer& server, const QString& name, QTextStream& out,
                std::function<void(LinkPeer& peer, const ServerMessage& message)> answer);

    const korvath::MessageTables& tables_;
    std::unique_ptr<LinkServer> game_;
    std::unique_ptr<LinkServer> room_;
    std::unique_ptr<LinkServer> chat_;
    std::unique_ptr<LinkServer> video_;
    RoomAnswers answers_;
    HostAnswers hostAnswers_;
    RoomPopulation population_;
    RoomChatRelay chatRelay_;
    RoomVoiceRelay voiceRelay_;
    std::unique_ptr<RoomScenarioPlayer> scenario_;
    std::unique_ptr<VideoServer> videos_;
    // Whose client each link of the game and room servers is.
    struct ClientLink {
        QString account;
        int roomId = 0;
        quint64 entry = 0;  // the order of its room entry
    };
    void Identify(LinkPeer& peer, const ServerMessage& message);
    void LinkClosed(LinkPeer& peer);
    std::map<const LinkPeer*, ClientLink> clientLinks_;
    quint64 entries_ = 0;
    std::set<const LinkPeer*> ownPeer_;
    bool takingOwnPeer_ = false;
    bool showOwnPeer_ = false;
};

}  // namespace testkit
