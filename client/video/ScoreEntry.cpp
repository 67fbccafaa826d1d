#include "client/video/ScoreEntry.h"

#include "client/game/ScoreList.h"

namespace korvath {

std::optional<ScoreEntry> ScoreEntryAt(int16_t index) {
    const ScoreRecord* record = Scores().At(index);
    if (!record) return std::nullopt;
    ScoreEntry entry;
    entry.result = record->result;
    for (const ScorePlayer& p : record->players) entry.players << ScoreEntryPlayer{p.nickName, p.number, p.headId, p.level, p.vipLevel, p.side};
    return entry;
}

}  // namespace korvath
