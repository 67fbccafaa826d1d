#include "client/video/ScoreEntry.h"

#include "client/game/ScoreList.h"
#include "client/support/NumberText.h"

namespace korvath {
namespace {

// The stored result keeps the message's fields: notice kind, result, player
// count, then nine fields per player.
constexpr int kResult = 1;
constexpr int kCount = 2;
constexpr int kFirstPlayer = 3;
constexpr int kPlayerFields = 9;
enum PlayerField { kNumber = 1, kNick = 2, kHead = 3, kLevel = 4, kVip = 5, kSide = 8 };

template <typename T>
T Field(const QStringList& fields, int index) {
    return index < fields.size() ? ReadNumber<T>(fields[index]).value_or(T{}) : T{};
}

}  // namespace

std::optional<ScoreEntry> ScoreEntryAt(int16_t index) {
    const ScoreListState& scores = Scores();
    if (index < 1 || index > scores.ScoreCount || index > scores.ScoreList.size()) return std::nullopt;
    const QStringList& fields = scores.ScoreList[index - 1].fields;
    ScoreEntry entry;
    entry.result = Field<uint8_t>(fields, kResult);
    const int count = Field<uint8_t>(fields, kCount);
    for (int i = 0; i < count; ++i) {
        const int at = kFirstPlayer + kPlayerFields * i;
        if (at + kPlayerFields > fields.size()) break;
        ScoreEntryPlayer player;
        player.nickName = fields[at + kNick];
        player.number = Field<int32_t>(fields, at + kNumber);
        player.headId = Field<int32_t>(fields, at + kHead);
        player.level = Field<uint8_t>(fields, at + kLevel);
        player.vip = Field<uint8_t>(fields, at + kVip);
        player.side = Field<uint8_t>(fields, at + kSide);
        entry.players << player;
    }
    return entry;
}

}  // namespace korvath
