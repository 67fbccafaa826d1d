#pragma once

#include "client/support/OneBasedArray.h"

#include <QList>
#include <cstdint>
#include <initializer_list>

namespace korvath {

// The last measured ping of each server of a game, in milliseconds, at
// positions 0 … S; position 0 belongs to no server. 300 stands for no answer
// and is what every position reads until its server answers.
//
// A game file may state 32767 servers and hold one: the table keeps a time
// only for the servers held (and those answered), so it costs what the file
// holds, not what it states.
class PingTable {
public:
    static constexpr int32_t kNoAnswer = 300;

    PingTable() = default;
    // Positions 0, 1, … in order; position 0 belongs to no server and reads
    // 300 whatever is given for it.
    PingTable(const QList<int32_t>& pings);
    PingTable(std::initializer_list<int32_t> pings) : PingTable(QList<int32_t>(pings)) {}

    // Positions 0 … `servers`, of which a file fills `held` servers.
    static PingTable Holding(qsizetype servers, qsizetype held);

    // Positions 0 … S, or 0 for a table of no servers.
    qsizetype size() const { return servers_.isEmpty() ? 0 : servers_.count() + 1; }
    // The time at `position`: 300 where nothing answered and outside the table.
    int32_t value(qsizetype position) const;
    int32_t operator[](qsizetype position) const { return value(position); }
    // Stores server `position`'s time; a position past S first grows the
    // table to it. Position 0 keeps no time.
    void Set(qsizetype position, int32_t ms);

private:
    struct ServerPing {
        int32_t ms = kNoAnswer;
    };
    OneBasedArray<ServerPing> servers_;
};

}  // namespace korvath
