/*
 * Keeps server k's time at place k of a one-based list, and answers 300 wherever that list has no
 * record.
 */
#include "client/catalog/PingTable.h"

namespace korvath {

// Starts at index 1: {7, 20, 35} gives server 1 the time 20 and server 2 the time 35.
PingTable::PingTable(const QList<int32_t>& pings) {
    QList<ServerPing> servers;
    for (qsizetype k = 1; k < pings.size(); ++k) servers.append(ServerPing{pings[k]});
    servers_ = OneBasedArray<ServerPing>(std::move(servers));
}

PingTable PingTable::Holding(qsizetype servers, qsizetype held) {
    PingTable table;
    table.servers_ = OneBasedArray<ServerPing>::Holding(servers, held);
    return table;
}

int32_t PingTable::value(qsizetype position) const {
    const ServerPing* ping = servers_.at(position);
    return ping ? ping->ms : kNoAnswer;
}

void PingTable::Set(qsizetype position, int32_t ms) {
    if (position < 1) return;
    if (position > servers_.count()) servers_.resize(position);
    servers_.Write(position)->ms = ms;
}

}  // namespace korvath
