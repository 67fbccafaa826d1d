#include "RoomTrafficFixture.h"
#include "client/catalog/HostRowLookups.h"
#include "client/lobby/HostEntry.h"
#include "client/lobby/HostReplies.h"

#include <random>

namespace {

using korvath::HostRecord;

// The host messages 63 and 64 and the host list as their steps read,
// literally: a table whose look-ups walk its slots from the first, and a
// list that every rebuild clears and fills again row by row, the war team's
// host first. The program's own decisions stand in it too: a further page
// of the room shown appends its rows, and a deleted slot is never the war
// team's host.
class ReferenceHostList {
public:
    struct Row {
        QString key;
        QStringList cells;
    };

    void Page(uint16_t room, const QList<HostRecord>& hosts) {
        int first = 0;
        if (room == roomId_) {
            first = hostNum_;
            hostNum_ += static_cast<int>(hosts.size());
            slots_.resize(hostNum_);
        } else {
            hostNum_ = static_cast<int>(hosts.size());
            roomId_ = room;
            slots_ = QList<HostRecord>(std::max(hostNum_, 1));
        }
        for (int i = 0; i < hosts.size(); ++i) slots_[first + i] = hosts[i];
        if (first > 0 && shownRoomId_ == roomId_)
            for (int i = 0; i < hosts.size(); ++i) AddHostToList(first + i);
        ShowHostList(false);
    }
    void Gone(uint16_t room, const QList<uint16_t>& ids) {
        if (room != roomId_) return;
        for (const uint16_t id : ids) {
            const int slot = GetHostIndex(id, 0);
            if (slot < 0) continue;
            slots_[slot].inUse = 0;
            RemoveFirstRow(id);
        }
    }
    void Changed(uint16_t room, const QList<HostRecord>& hosts) {
        if (room != roomId_) return;
        for (const HostRecord& host : hosts) {
            const int slot = GetHostIndex(host.hostId, 0);
            if (slot < 0) continue;
            slots_[slot] = host;
            const auto row = FirstRow(host.hostId);
            if (row == rows_.end()) {
                AddHostToList(slot);
            } else if (host.hostState == HostRecord::kNotListed) {
                rows_.erase(row);
            } else {
                row->cells = Cells(slots_[slot]);
            }
        }
    }
    void New(uint16_t room, const QList<HostRecord>& hosts, const QString& warTeam) {
        HostRecord last;
        for (int i = 0; room == roomId_ && i < hosts.size(); ++i) {
            last = hosts[i];
            int slot = GetHostIndex(last.hostId, 0);
            if (slot >= 0 && slots_[slot].inUse != 0) continue;
            if (slot < 0) slot = GetHostIndex(0, 1);
            slots_[slot] = last;
            AddHostToList(slot);
        }
        if (last.teamName1 == warTeam || last.teamName2 == warTeam) ShowHostList(true);
    }

    const QList<Row>& Rows() const { return rows_; }
    bool warRoom = true;
    QString warTeam;

private:
    int GetHostIndex(uint16_t id, int mode) {
        for (int i = 0; i < hostNum_; ++i)
            if (mode == 0 ? slots_[i].hostId == id : slots_[i].inUse == 0) return i;
        if (mode == 0) return -1;
        slots_.resize(hostNum_ + 1);
        slots_[hostNum_] = HostRecord{};
        return hostNum_++;
    }
    int IsExistMyhost() const {
        if (!warRoom) return -1;
        for (int i = 0; i < hostNum_; ++i)
            if (slots_[i].inUse != 0 && (slots_[i].teamName1 == warTeam || slots_[i].teamName2 == warTeam)) return i;
        return -1;
    }
    static QStringList Cells(const HostRecord& host) {
        return {QString::number(host.hostId),
                host.hostName,
                korvath::GetMapName(host.mapId, 1),
                host.hostCmd,
                QStringLiteral("%1/%2").arg(host.players).arg(host.maxPlayers),
                host.Locked() ? QStringLiteral("reuse\\hostlock.ico") : QString(),
                korvath::GetPingPicFromIP(host.hostIp)};
    }
    void AddHostToList(int slot) {
        if (slots_[slot].hostState != HostRecord::kNotListed)
            rows_.append({QString::number(slots_[slot].hostId), Cells(slots_[slot])});
    }
    QList<Row>::iterator FirstRow(uint16_t id) {
        return std::find_if(rows_.begin(), rows_.end(), [id](const Row& row) { return row.key == QString::number(id); });
    }
    void RemoveFirstRow(uint16_t id) {
        if (const auto row = FirstRow(id); row != rows_.end()) rows_.erase(row);
    }
    void ShowHostList(bool reShow) {
        if (shownRoomId_ == roomId_ && !reShow) return;
        shownRoomId_ = roomId_;
        rows_.clear();
        const int mine = IsExistMyhost();
        if (mine != -1) AddHostToList(mine);
        for (int i = 0; i < hostNum_; ++i)
            if (slots_[i].inUse != 0 && slots_[i].hostState != HostRecord::kNotListed && i != mine) AddHostToList(i);
    }

    QList<HostRecord> slots_;
    int hostNum_ = 0;
    uint16_t roomId_ = 0;
    uint16_t shownRoomId_ = 0;
    QList<Row> rows_;
};

class HostListOrderTest : public lobbytest::RoomTrafficTest {
protected:
    // A host message (63, or 64 of a kind), given to the handlers and to the reference alike.
    struct Message {
        int type;
        uint16_t room;
        int kind;
        QList<QStringList> hosts;
    };

    // A room entered afresh, of war teams or not, the user in the war team named.
    void Enter(ReferenceHostList& reference, bool warRoom, const QString& warTeam) {
        korvath::Hosts() = {};
        hostList_.Clear();
        hostPanel_.frmClear();
        reference.warRoom = warRoom;
        room_->roomType = warRoom ? 1 : 0;
        korvath::MyWarTeam().TeamName = reference.warTeam = warTeam;
    }
    void Send(ReferenceHostList& reference, const Message& message) {
        QList<HostRecord> records;
        for (const QStringList& fields : message.hosts) records.append(*korvath::ReadHostEntry(fields, 0));
        if (message.type == 63) {
            korvath::RecMsg_63(Page(message.room, 0, message.hosts));
            reference.Page(message.room, records);
        } else if (message.kind == 1) {
            QList<uint16_t> ids;
            QStringList fields{QString::number(message.room), QStringLiteral("1"), QString::number(message.hosts.size())};
            for (const QStringList& host : message.hosts) {
                ids << host[0].toUShort();
                fields << host[0];
            }
            korvath::RecMsg_64(fields);
            reference.Gone(message.room, ids);
        } else if (message.kind == 2) {
            korvath::RecMsg_64(Page(message.room, 2, message.hosts));
            reference.Changed(message.room, records);
        } else {
            korvath::RecMsg_64(Page(message.room, 3, message.hosts));
            reference.New(message.room, records, reference.warTeam);
        }
    }
    // Whether the panel's rows are the reference's: keys, texts and pictures
    // (by their names), in order; the keys of both when not.
    ::testing::AssertionResult ShowsTheReference(const ReferenceHostList& reference) {
        const QList<ReferenceHostList::Row>& rows = reference.Rows();
        bool same = hostList_.ListCount() == rows.size();
        for (int r = 0; same && r < rows.size(); ++r) {
            const korvath::ucList::Row item = hostList_.ListItem(r);
            same = item->Key == rows[r].key && item->Count() == rows[r].cells.size();
            for (int c = 0; same && c < item->Count(); ++c) {
                const auto cell = item->SubItem(c);
                same = (cell->cType == 2 ? cell->Tag : cell->text) == rows[r].cells[c];
            }
        }
        if (same) return ::testing::AssertionSuccess();
        QStringList shown, expected;
        for (int r = 0; r < hostList_.ListCount(); ++r) shown << hostList_.ListItem(r)->Key;
        for (const ReferenceHostList::Row& row : rows) expected << row.key;
        return ::testing::AssertionFailure() << "\n shown:     " << shown.join(QLatin1Char(' ')).toStdString()
                                             << "\n reference: " << expected.join(QLatin1Char(' ')).toStdString();
    }
};

// Runs that take the list through what a rebuild redoes: hosts appended
// after a rebuild, one taking the slot a removed host left; the war team's
// host taking a lower slot and leaving; a host listed twice (a further page
// repeats ids) whose war-team twin stands first when the id leaves, so that
// the row taken is the twin's and the row of the slot freed stays until the
// next rebuild; hosts no longer listed and listed again; a frame naming a
// war-team host listed already, which adds nothing and rebuilds. After
// every message the panel's rows are the reference's, and the last rows
// read as written.
TEST_F(HostListOrderTest, RunsThroughEveryKindOfChangeReadAsTheStepsGiveThem) {
    const QString war = QStringLiteral("龙队");
    const auto host = [&](int id, bool ofWar = false, int state = 1) {
        return Host(id, QStringLiteral("主机%1").arg(id), QStringLiteral("16777226"), state, {}, ofWar ? war : QString());
    };
    const auto hosts = [&](int from, int to) {
        QList<QStringList> list;
        for (int id = from; id <= to; ++id) list << host(id);
        return list;
    };
    const struct {
        const char* name;
        QList<Message> messages;
        QStringList last;
    } runs[] = {
        {"a host in the slot a removed host left comes after the rebuilt rows",
         {{63, 11, 0, hosts(1, 10)}, {64, 11, 3, {host(11, true)}}, {64, 11, 1, {host(5)}}, {64, 11, 3, {host(12)}}},
         {"11", "1", "2", "3", "4", "6", "7", "8", "9", "10", "12"}},
        {"the war team's host takes a lower slot, then leaves",
         {{63, 11, 0, hosts(1, 6)}, {64, 11, 3, {host(7, true)}}, {64, 11, 1, {host(2)}}, {64, 11, 3, {host(9, true)}},
          {64, 11, 1, {host(9)}}, {64, 11, 3, {host(8)}}, {64, 11, 3, {host(7, true)}}},
         {"7", "1", "8", "3", "4", "5", "6"}},
        {"a host listed twice, its war-team twin first, leaves",
         {{63, 11, 0, {host(5), host(6)}}, {63, 11, 0, {host(7), host(5, true)}}, {64, 11, 3, {host(8, true)}},
          {64, 11, 1, {host(5)}}, {64, 11, 3, {host(8, true)}}},
         {"5", "6", "7", "8"}},
        {"hosts leave the list by their state and come back to it",
         {{63, 11, 0, hosts(1, 5)}, {64, 11, 3, {host(6, true)}}, {64, 11, 2, {host(2, false, 3), host(4, false, 3)}},
          {64, 11, 2, {host(2)}}, {64, 11, 3, {host(7)}}, {64, 11, 3, {host(6, true)}}},
         {"6", "1", "2", "3", "5", "7"}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        ReferenceHostList reference;
        Enter(reference, true, war);
        for (int m = 0; m < run.messages.size(); ++m) {
            Send(reference, run.messages[m]);
            ASSERT_TRUE(ShowsTheReference(reference)) << "message " << m;
        }
        EXPECT_EQ(Rows(hostList_), run.last);
    }
}

// Random runs of host pages, removals, changes and arrivals, for the room
// held and another, of no hosts now and then, with ids that repeat, hosts
// that are not listed, hosts of the user's war team, of another and of
// none, the user in a war team or in none, and the war team renamed now and
// then. After every message the panel's rows (keys, texts, pictures, in
// order) are the reference's, whether the list was read in between or not.
TEST_F(HostListOrderTest, RandomHostTrafficReadsAsTheStepsLiterallyGiveIt) {
    const QStringList sides{{}, {}, {}, QStringLiteral("龙队"), QStringLiteral("虎队")};
    const QStringList addresses{QStringLiteral("16777226"), QStringLiteral("33554442"), QStringLiteral("1")};
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        ReferenceHostList reference;
        Enter(reference, pick(0, 4) != 0, sides[pick(2, 4)]);
        const auto entry = [&](int id) {
            return Host(id, QStringLiteral("主机%1_%2").arg(id).arg(pick(0, 9)), addresses[pick(0, 2)],
                        pick(1, 8) == 8 ? 3 : pick(1, 2), sides[pick(0, 4)], sides[pick(0, 4)]);
        };
        for (int step = 0; step < 60; ++step) {
            const uint16_t room = step == 0 ? 11 : pick(0, 9) == 0 ? 12 : 11;
            const int what = step == 0 ? 0 : pick(0, 19);
            QList<QStringList> entries;
            for (int i = what == 0 ? pick(1, 8) : pick(0, 3); i > 0; --i) entries << entry(pick(1, 16));
            if (what == 10) {
                korvath::MyWarTeam().TeamName = reference.warTeam = sides[pick(2, 4)];
            } else {
                Send(reference, {what == 0 ? 63 : 64, room, what <= 5 ? 1 : what <= 9 ? 2 : 3, entries});
            }
            if (pick(0, 2) == 0) hostList_.PaintPending();
            ASSERT_TRUE(ShowsTheReference(reference)) << "step " << step;
        }
    }
}

}  // namespace
