#pragma once

#include "testkit/chat/ChatNotices.h"
#include "testkit/chat/ScriptedPeer.h"
#include "testkit/platform/RoomComings.h"
#include "testkit/platform/RoomLife.h"
#include "testkit/voice/PeerVoice.h"
#include "testkit/web/FaultyHttpHost.h"
#include "testkit/web/SampleMaps.h"
#include "testkit/web/WebLogFiles.h"

#include <QObject>
#include <QString>
#include <QTextStream>
#include <memory>

namespace testkit {

class ChatServer;
class PlatformLinks;
class UpdateService;

// The sample world that a run of the stand-in platform plays: every room's
// players through the room server for every user who enters, as many as the
// room's count in the online file, coming and going within the room's
// capacity; the sample room's hosts to whoever enters it and its traffic
// (players arriving and leaving, players' lines, notices and game-master
// lines, hosts opened, changed and closed) to everyone in it, round after
// round; the host answers, with two players who join a user's new host and
// get ready; the catalogue's maps on the web host; and vip_2 online, a friend
// of tester_1, who answers private lines, sits in room `kVipRoom` with a host
// of his own and speaks a tone to whoever enters it.
class SampleWorld {
public:
    static constexpr int kVipRoom = 12;
    static const QString kVipAnswer;
    static const QString kVipHost;

    SampleWorld(PlatformLinks& links, UpdateService& web, ChatServer& chat);
    ~SampleWorld();
    SampleWorld(const SampleWorld&) = delete;
    SampleWorld& operator=(const SampleWorld&) = delete;

    // `catalogFolder`: the catalogue whose maps and capacities it follows.
    // False when the sample room's traffic does not read or vip_2 could not
    // log in or enter his room.
    bool Start(const QString& catalogFolder, QTextStream& out);

    ScriptedPeer& Vip() { return *vip_; }
    ChatNotices& Notices() { return notices_; }
    SampleMaps& Maps() { return maps_; }
    WebLogFiles& Counts() { return counts_; }
    RoomLife& Traffic() { return *life_; }

private:
    void SeatAccounts();
    void FillHost(LinkPeer& peer);
    void GreetVisitor(const ServerMessage& entry);

    PlatformLinks& links_;
    ChatNotices notices_;
    WebLogFiles counts_;
    std::unique_ptr<RoomComings> comings_;
    std::unique_ptr<RoomLife> life_;
    FaultyHttpHost faulty_;
    SampleMaps maps_;
    std::unique_ptr<ScriptedPeer> vip_;
    std::unique_ptr<PeerVoice> voice_;
    // Owns the timers of later steps, so that none outlives the world.
    QObject later_;
};

}  // namespace testkit
