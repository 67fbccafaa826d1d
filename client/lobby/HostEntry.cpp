/*
 * Turns thirteen consecutive text fields into a host record, after HoldsItems has confirmed that
 * the list is long enough: an entry from field 2 needs 15 fields.
 */
#include "client/lobby/HostEntry.h"

#include "client/support/NumberText.h"

namespace korvath {

std::optional<HostRecord> ReadHostEntry(const QStringList& fields, qsizetype first) {
    if (first < 0 || !HoldsItems(fields, first, 1, kHostEntryFields)) return std::nullopt;
    const auto at = [&](int i) { return fields.at(first + i); };
    HostRecord host;
    host.inUse = 1;
    AssignNumber(host.hostId, at(0));
    host.hostName = at(1);
    // Read as unsigned, since 4294967295 would not fit a signed target; it is kept as -1.
    if (const std::optional<uint32_t> ip = ReadNumber<uint32_t>(at(2))) host.hostIp = static_cast<int32_t>(*ip);
    AssignNumber(host.hostValue, at(3));
    AssignNumber(host.hostMode, at(4));
    AssignNumber(host.players, at(5));
    AssignNumber(host.maxPlayers, at(6));
    AssignNumber(host.hostFlags, at(7));
    AssignNumber(host.hostState, at(8));
    AssignNumber(host.mapId, at(9));
    host.hostCmd = at(10);
    host.teamName1 = at(11);
    host.teamName2 = at(12);
    // With only one side name present, the host name that was sent stays.
    if (!host.teamName1.isEmpty() && !host.teamName2.isEmpty())
        host.hostName = host.teamName1 + QStringLiteral(" vs ") + host.teamName2;
    return host;
}

bool HoldsItems(const QStringList& fields, qsizetype first, qsizetype count, qsizetype width) {
    return count >= 0 && first >= 0 && first + count * width <= fields.size();
}

}  // namespace korvath
