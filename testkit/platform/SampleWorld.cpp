/*
 * Brings the sample world up on link servers that already run, then lets incoming messages drive
 * it. Start fills the shared population and host answers, installs room answers for messages 2, 50
 * and 65, and brings vip_2 in last. Afterwards an entry can make vip_2 speak, a request for
 * players reaches the traffic, and a new host gets two companions. Delayed steps run on timers of
 * `later_` and look at the state again when they fire. Vip() and Traffic() dereference objects
 * that Start makes, so they need a Start that succeeded.
 */
#include "testkit/platform/SampleWorld.h"

#include "testkit/accounts/SampleAccounts.h"
#include "testkit/chat/ChatServer.h"
#include "testkit/login/LoginAnswers.h"
#include "testkit/net/PlatformLinks.h"
#include "testkit/net/RoomScenarioSample.h"
#include "testkit/platform/CatalogFacts.h"
#include "testkit/sampledata/SampleDataFolder.h"
#include "testkit/update/UpdateService.h"
#include "testkit/voice/TonePcm.h"
#include "testkit/voice/VoicePacks.h"

#include <QTimer>

namespace testkit {
namespace {

constexpr int kEnterRoom = 2;
constexpr int kGameKey = 50;
constexpr int kCreateHost = 65;
constexpr int kEntryRoomField = 3;
constexpr int kComingsMs = 10000;
// The pause after a round of the sample room's traffic, and after the room
// came back from it.
constexpr int kTrafficPauseMs = 30000;
constexpr int kMemberStepMs = 800;
constexpr int kVoiceDelayMs = 1500;
constexpr int kToneMs = 3000;
constexpr double kToneHz = 660;
// Seats of accounts whose profile names none: clear of the sample players' seats.
constexpr uint32_t kSeatSpan = 60000;

const QString kVipAccount = QStringLiteral("vip_2");

}  // namespace

const QString SampleWorld::kVipAnswer = QStringLiteral("你好！我在新手区二，跟我来吧。");
const QString SampleWorld::kVipHost = QStringLiteral("贵宾玩家二的主机");

// `faulty_` is declared before `maps_` in the class, so it is already constructed when `maps_`
// receives it. Keep that order of members.
SampleWorld::SampleWorld(PlatformLinks& links, UpdateService& web, ChatServer& chat)
    : links_(links),
      notices_(links, chat),
      counts_(web.Host(), SampleDataFolder() + QStringLiteral("/web")),
      maps_(web.Host(), faulty_) {}

// The installed answers capture `this`, while the links belong to the caller and live on. Taking
// the answers back first keeps a late message from calling into a destroyed world.
SampleWorld::~SampleWorld() {
    for (const int type : {kEnterRoom, kGameKey, kCreateHost}) links_.Room().SetAnswer(type, nullptr);
}

// Every sample account enters a room under its own nickname, with the seat,
// head and level of its profile.
void SampleWorld::SeatAccounts() {
    RoomAnswers& answers = links_.Answers();
    answers.roomPort = links_.Room().Port();
    RoomPopulation& population = links_.Population();
    population.enabled = true;
    population.sample = SampleRoom();
    for (const SampleAccount& account : LoadSampleAccounts()) {
        const LoginProfile profile = ProfileOf(account.account);
        // A profile seat of 0 counts as none: user id 70001 then gets seat 70001 % 60000 = 10001.
        const uint32_t seat = profile.seat != 0 ? profile.seat : account.userId % kSeatSpan;
        answers.seats.insert(account.account, {account.nickName, static_cast<int>(seat)});
        // Keyed by nickname, unlike the seats above and the host users below, which are keyed by
        // account.
        population.accounts.insert(account.nickName, {seat, profile.headId, static_cast<uint8_t>(profile.level), 0, 0,
                                                      account.nickName, 0});
        links_.HostScenario().users.insert(account.account, {account.nickName, profile.number});
    }
}

// Two players join the user's new host, one after the other, and get ready,
// while he keeps it.
void SampleWorld::FillHost(LinkPeer& peer) {
    const std::optional<SampleHost> mine = links_.HostScenario().MineOf(peer);
    if (!mine) return;
    const quint16 hostId = mine->hostId;
    // Each delayed step asks this first. Comparing the host id matters: a user who closed his host
    // and opened another must not get the members meant for the old one.
    const auto holds = [this, &peer, hostId] {
        const std::optional<SampleHost> now = links_.HostScenario().MineOf(peer);
        return peer.Connected() && now && now->hostId == hostId;
    };
    const HostAnswers::Member joining[] = {{31, 10031, QStringLiteral("队友阿强"), 0, 9, 0},
                                           {41, 10041, QStringLiteral("路过的高手"), 0, 15, 0}};
    // Counts steps across both players: joins fall at 800 and 2400 ms, the state changes at 1600
    // and 3200 ms.
    int at = 0;
    for (int slot = 1; slot <= 2; ++slot) {
        const HostAnswers::Member member = joining[slot - 1];
        QTimer::singleShot(kMemberStepMs * ++at, &later_, [this, &peer, holds, slot, member] {
            if (holds()) links_.HostScenario().Join(peer, slot, member);
        });
        QTimer::singleShot(kMemberStepMs * ++at, &later_, [this, &peer, holds, slot] {
            if (holds()) links_.HostScenario().SetState(peer, slot, 3);
        });
    }
}

// Whoever enters vip_2's room hears him speak.
void SampleWorld::GreetVisitor(const ServerMessage& entry) {
    // A missing room field reads as 0, which is not room 12, so a short message is ignored.
    // vip_2's own entry is left out, so that he does not greet himself.
    if (entry.fields.value(kEntryRoomField).toInt() != kVipRoom || entry.fields.value(0) == kVipAccount) return;
    // `later_` is the last member and so the first destroyed, which ends pending timers before
    // `voice_` goes. The null check covers an entry that comes before Start has made the voice.
    QTimer::singleShot(kVoiceDelayMs, &later_, [this] {
        if (voice_) voice_->Speak();
    });
}

bool SampleWorld::Start(const QString& catalogFolder, QTextStream& out) {
    // Has to come first: it loads `population.sample`, whose room id and hosts are used below.
    SeatAccounts();
    RoomPopulation& population = links_.Population();
    HostAnswers& hosts = links_.HostScenario();
    hosts.enabled = true;
    SampleHost vipHost;
    vipHost.hostId = 150;
    vipHost.hostName = kVipHost;
    // Packed with the first octet lowest: 127 + 1 * 2^24 = 16777343.
    vipHost.address = SampleAddress(QStringLiteral("127.0.0.1"));
    vipHost.players = 1;
    vipHost.maxPlayers = 10;
    vipHost.state = 1;
    vipHost.mapId = 1001;
    vipHost.command = QStringLiteral("-ap");
    hosts.roomHosts.insert(kVipRoom, {vipHost});
    hosts.roomHosts.insert(population.sample.roomId, population.sample.hosts);
    links_.Room().SetAnswer(kCreateHost, [this](LinkPeer& peer, const ServerMessage&) { FillHost(peer); });
    links_.Room().SetAnswer(kEnterRoom, [this](LinkPeer&, const ServerMessage& m) { GreetVisitor(m); });

    QString error;
    const std::optional<RoomScenario> traffic = SampleScenarioFile(QStringLiteral("traffic.txt"), &error);
    // Without traffic there is no `life_`, and the answer for message 50 is not installed. The
    // answers set above stay until the destructor.
    if (!traffic) {
        out << "sample world: the sample room's traffic does not read: " << error << Qt::endl;
        return false;
    }
    // Made before the answer below, which dereferences it without a check.
    life_ = std::make_unique<RoomLife>(population, hosts, population.sample.roomId, *traffic, kTrafficPauseMs);
    links_.Room().SetAnswer(kGameKey, [this](LinkPeer& peer, const ServerMessage&) {
        life_->PlayersAsked(links_.Population().RoomOf(peer));
    });

    const CatalogFacts facts = CatalogFacts::Read(catalogFolder);
    comings_ = std::make_unique<RoomComings>(counts_, population, facts.capacities);
    comings_->Start(kComingsMs);
    // Only reported: the world starts even when this host cannot listen.
    if (!faulty_.Listen()) out << "The map host for faults could not listen." << Qt::endl;
    for (const CatalogMap& map : facts.maps) maps_.Add(map.name, map.size);
    out << "sample world: " << facts.maps.size() << " maps on the web host below /maps/" << Qt::endl;
    // The period shown is the two pauses, 2 * 30000 / 1000 = 60 s; the time the round itself takes
    // is not in it.
    out << "sample world: " << population.sample.hosts.size() << " hosts and " << population.Count(population.sample.roomId)
        << " players in room " << population.sample.roomId << ", its traffic every " << 2 * kTrafficPauseMs / 1000
        << " s" << Qt::endl;

    const std::optional<SampleAccount> vip = FindSampleAccount(LoadSampleAccounts(), kVipAccount);
    if (!vip) return false;
    // Read from the running servers rather than from options, because a port asked for as 0 is
    // known only after listening.
    const LinkPorts ports{links_.Game().Port(), links_.Room().Port(), links_.Chat().Port(), links_.Video().Port()};
    vip_ = std::make_unique<ScriptedPeer>(links_.Tables(), *vip);
    vip_->autoAnswer = kVipAnswer;
    vip_->acceptInvitations = true;
    // The room is entered only when the login succeeded; either failure ends the start.
    if (!links_.AsOwnPeer([&] { return vip_->LogIn(ports) && vip_->EnterRoom(ports, kVipRoom); })) {
        out << "sample world: vip_2 could not log in and enter room " << kVipRoom << Qt::endl;
        return false;
    }
    // Speaks through `*vip_`, so it is made after him and, being declared after him, destroyed
    // before him.
    voice_ = std::make_unique<PeerVoice>(*vip_, VoicePacks(TonePcm(kToneMs, kToneHz)));
    out << "sample world: vip_2 (" << vip->nickName << ") online in room " << kVipRoom << " with the host "
        << kVipHost << Qt::endl;
    return true;
}

}  // namespace testkit
