// The room server's host traffic: pages of the host list (63) and hosts
// gone, changed and new (64), run into the host table and the host list
// panel of the room the user is in. A server may list tens of thousands of
// hosts and then change thousands in a frame; each change must cost what it
// carries, not what the table holds.
//
// The input is a run of 7-byte messages: a kind byte, then three 16-bit
// little-endian numbers: the count of hosts, the first host's id and the
// step between ids (wrapping at 16 bits); 4000 hosts in all are sent, and
// the ids of 6000 hosts gone besides, of which 800 at most one a turn. The kind's two low bits choose the
// message (0 a page, 1 gone, 2 changed, 3 new); bit 2 sends it for room 2
// instead of room 1, the user's; bits 3 and 4 give the hosts' state
// (1 … 4, 3 not listed), bits 5 and 6 their players, bit 7 names the
// user's war team as their first side. A message comes in as many frames as
// the largest body allows (their fields as the link hands them on; the
// decoding of host frames has harnesses of its own), all in one turn of the
// event loop; with the count's top bit set, in frames of one host each, one
// frame a turn, as a room server that sends its hosts one by one has them
// arrive. So a few bytes grow a table of thousands of hosts and then change
// it a frame a turn.
//
// After every turn the host list is read, as its next paint reads it. After
// the run every id of the table must be found at its first slot, as a scan
// from slot 0 finds it, and a free slot at the first free one; and a
// rebuild of the list asked for then must list the war team's host first,
// then every other listed slot in order, as a walk of the table gives them.
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/cls_room.h"
#include "client/lobby/HostListPanel.h"
#include "client/lobby/HostReplies.h"
#include "client/lobby/RoomPageCalls.h"
#include "client/net/MsgFrame.h"
#include "client/social/MyWarTeam.h"
#include "client/ui/ucList.h"
#include "fuzz/common/ClientTables.h"
#include "fuzz/common/FuzzSupport.h"
#include "testkit/codec/MirrorCodec.h"

#include <QApplication>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr size_t kMessageBytes = 7;
// Hosts sent in all, counted over the messages, and ids of hosts gone:
// enough for tables of thousands, and a run stays short (every host sent is
// a list row written, read after every turn).
constexpr int kMostHosts = 4000;
constexpr int kMostGone = 6000;
// Of them, frames of one host a turn: each turn reads the list, so a cost
// over the list's rows at every turn shows many times over the budget,
// while the turns themselves stay well within it.
constexpr int kMostTurns = 800;
const QString kWarTeam = QStringLiteral("龙队");

struct Panel {
    korvath::ucList hostList, live, recorded;
    korvath::HostListPanel panel{hostList, live, recorded};
};

Panel& ThePanel() {
    static Panel* panel = [] {
        // Kept to the end of the process, as the program's panel is.
        auto* made = new Panel;
        made->panel.initFrame();
        return made;
    }();
    return *panel;
}

uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

QStringList Entry(uint16_t id, uint8_t kind) {
    const int state = 1 + ((kind >> 3) & 3);
    const int players = (kind >> 5) & 3;
    return {QString::number(id), QStringLiteral("主机%1").arg(id), QStringLiteral("16777343"), QStringLiteral("0"),
            QStringLiteral("0"), QString::number(players), QStringLiteral("10"), QStringLiteral("0"),
            QString::number(state), QStringLiteral("1001"), QStringLiteral("-ap"),
            (kind & 0x80) ? kWarTeam : QString(), QString()};
}

// How many items of a message fit one frame: a host entry and a host id
// have fixed widths on the wire, so a frame holds as many as its body has
// room for. Measured once on the platform's side of the field tables.
struct FrameRoom {
    qsizetype hosts = 0;
    qsizetype ids = 0;
};

const FrameRoom& Room() {
    static const FrameRoom room = [] {
        const testkit::MirrorCodec codec(fuzz::ClientTables());
        const auto perFrame = [&](const QString& kind, const QStringList& item) {
            const QStringList head{QStringLiteral("1"), kind};
            const qsizetype one = codec.Encode(64, head + QStringList{QStringLiteral("1")} + item).body.size();
            const qsizetype two = codec.Encode(64, head + QStringList{QStringLiteral("2")} + item + item).body.size();
            if (one <= 0 || two <= one) std::abort();
            return (korvath::kMaxBodySize - (2 * one - two)) / (two - one);
        };
        return FrameRoom{perFrame(QStringLiteral("2"), Entry(1, 0)), perFrame(QStringLiteral("1"), {QStringLiteral("1")})};
    }();
    return room;
}

// The fields of one frame, as the link hands them to the handler.
void Deliver(int cmdType, const QString& room, const QString& second, qsizetype count, const QStringList& items) {
    const QStringList fields = QStringList{room, second, QString::number(count)} + items;
    if (cmdType == 63) {
        korvath::RecMsg_63(fields);
    } else {
        korvath::RecMsg_64(fields);
    }
}

// What the list's next paint reads: its layout and the rows in its view.
void ReadAsPainted(korvath::ucList& list) {
    list.PaintPending();
    for (int32_t row = list.TopRow(); row <= list.TopRow() + list.PageRows() && row < list.ListCount(); ++row)
        list.ListItem(row);
}

// One message of `count` hosts, in as many frames as it takes, or in frames
// of one host each with a turn after each (`framePerTurn`).
void Send(uint8_t kind, uint16_t count, uint16_t firstId, uint16_t step, bool framePerTurn) {
    const int message = kind & 3;
    const int cmdType = message == 0 ? 63 : 64;
    const QString room = (kind & 4) ? QStringLiteral("2") : QStringLiteral("1");
    const QString second = message == 0 ? QStringLiteral("0") : QString::number(message);
    const qsizetype perFrame = framePerTurn ? 1 : message == 1 ? Room().ids : Room().hosts;
    QStringList items;
    qsizetype inFrame = 0;
    uint16_t id = firstId;
    for (int k = 0; k < count; ++k) {
        items += message == 1 ? QStringList{QString::number(id)} : Entry(id, kind);
        id = static_cast<uint16_t>(id + step);
        if (++inFrame < perFrame && k + 1 < count) continue;
        Deliver(cmdType, room, second, inFrame, items);
        if (framePerTurn) ReadAsPainted(ThePanel().hostList);
        items.clear();
        inFrame = 0;
    }
    // A message of no hosts is a frame of its own.
    if (count == 0) Deliver(cmdType, room, second, 0, {});
    ReadAsPainted(ThePanel().hostList);
}

// The table's look-ups against a scan from slot 0.
void CheckLookUps() {
    korvath::HostTable& table = korvath::Hosts();
    QHash<uint16_t, int32_t> first;
    int32_t firstFree = -1;
    for (int32_t i = 0; i < table.HostNum && i < table.RoomHosts.size(); ++i) {
        const korvath::HostRecord& host = std::as_const(table.RoomHosts)[i];
        if (!first.contains(host.hostId)) first.insert(host.hostId, i);
        if (firstFree < 0 && host.inUse == 0) firstFree = i;
    }
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        if (korvath::GetHostIndex(it.key(), 0) != it.value()) std::abort();
    }
    const int16_t held = table.HostNum;
    const int16_t free = korvath::GetHostIndex(0, 1);
    if (free != (firstFree >= 0 ? firstFree : held < 32767 ? held : -1)) std::abort();
}

// A rebuild asked for now against a walk of the table: the war team's
// first host in use, then every other slot in use and listed, in order.
void CheckRebuild(korvath::HostListPanel& panel) {
    const korvath::HostTable& table = korvath::Hosts();
    if (panel.shownRoomId != table.HostListRoomId) return;
    panel.ShowHostList(true);
    QStringList walked;
    int32_t mine = -1;
    for (int32_t i = 0; i < table.HostNum && mine < 0; ++i) {
        const korvath::HostRecord& host = table.RoomHosts[i];
        if (host.inUse != 0 && (host.teamName1 == kWarTeam || host.teamName2 == kWarTeam)) mine = i;
    }
    for (int32_t i = -1; i < table.HostNum; ++i) {
        const int32_t slot = i < 0 ? mine : i;
        if (slot < 0 || (i >= 0 && slot == mine)) continue;
        const korvath::HostRecord& host = table.RoomHosts[slot];
        if (host.inUse != 0 && host.hostState != korvath::HostRecord::kNotListed)
            walked << QString::number(host.hostId) + QLatin1Char(' ') + host.hostName;
    }
    korvath::ucList& list = panel.hostList();
    if (list.ListCount() != walked.size()) std::abort();
    for (int32_t row = 0; row < list.ListCount(); ++row) {
        const korvath::ucList::Row item = list.ListItem(row);
        if (item->Key + QLatin1Char(' ') + item->SubItem(1)->text != walked[row]) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The panel's lists measure and draw as the program's do.
    static QApplication app(*argc, *argv);
    Room();
    korvath::RoomPageCalls calls;
    calls.hostList = [] { return &ThePanel().panel; };
    korvath::InstallRoomPageCalls(std::move(calls));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korvath::Hosts() = {};
    korvath::Catalog() = {};
    korvath::MyWarTeam() = {};
    korvath::MyWarTeam().TeamName = kWarTeam;
    auto room = std::make_shared<korvath::cls_room>();
    room->roomid = 1;
    room->roomType = 1;
    korvath::Catalog().CurRoom = room;
    Panel& panel = ThePanel();
    panel.hostList.Clear();
    panel.panel.shownRoomId = 0;

    int hostsLeft = kMostHosts;
    int goneLeft = kMostGone;
    int turnsLeft = kMostTurns;
    for (size_t at = 0; at + kMessageBytes <= size && (hostsLeft > 0 || goneLeft > 0); at += kMessageBytes) {
        const uint16_t word = Word(data + at + 1);
        const bool framePerTurn = (word & 0x8000) != 0;
        int& left = (data[at] & 3) == 1 ? goneLeft : hostsLeft;
        const auto count = static_cast<uint16_t>(std::min({int{word & 0x7FFF}, left, framePerTurn ? turnsLeft : left}));
        left -= count;
        if (framePerTurn) turnsLeft -= count;
        Send(data[at], count, Word(data + at + 3), Word(data + at + 5), framePerTurn);
    }
    CheckLookUps();
    CheckRebuild(panel.panel);
    return 0;
}
