#include "replay/pack/War3PackContainer.h"

#include "replay/support/Bytes.h"
#include "replay/support/GbkText.h"

namespace quillbay {
namespace {

constexpr uint8_t kJoinAccept = 0x04;
constexpr uint8_t kGameInfo = 0x30;
constexpr size_t kNameOffset = 20;
// The recorded join acceptance carries the player number this far before its end.
constexpr size_t kPlayerNumberFromEnd = 17;

}  // namespace

War3PackContainer::War3PackContainer(int32_t vid, uint16_t gamePort)
    : PackContainer(1, kGameData, vid), gamePort_(gamePort)
{
}

int32_t War3PackContainer::GameInfoIndex() const
{
    std::lock_guard guard(Guard());
    return gameInfoIndex_;
}

int32_t War3PackContainer::JoinAcceptIndex() const
{
    std::lock_guard guard(Guard());
    return joinAcceptIndex_;
}

int32_t War3PackContainer::PlayerNumber() const
{
    std::lock_guard guard(Guard());
    return playerNumber_;
}

void War3PackContainer::ResetLocked()
{
    gameInfoIndex_ = -1;
    PackContainer::ResetLocked();
}

bool War3PackContainer::AcceptPack(StoredPack& pack)
{
    // A packet shorter than its head has no type to look at.
    if (pack.payload.size() < 2) return true;
    const auto index = static_cast<int32_t>(StoredCountLocked());
    switch (pack.payload[1]) {
    case kJoinAccept:
        joinAcceptIndex_ = index;
        if (playerNumber_ == -1 && pack.payload.size() >= kPlayerNumberFromEnd) {
            playerNumber_ = pack.payload[pack.payload.size() - kPlayerNumberFromEnd];
        }
        return true;
    case kGameInfo:
        gameInfoIndex_ = index;
        RewriteGameInfo(pack);
        return true;
    case 0x34:
    case 0x35:
    case 0x36:
    case 0x37:
        return false;
    default:
        return true;
    }
}

std::string War3PackContainer::GameName(std::string_view title)
{
    if (GbkToUtf8(title).size() < 20) return std::string(title);
    std::string name;
    int weight = 0;
    for (size_t i = 0; i < title.size();) {
        const bool doubleByte = static_cast<uint8_t>(title[i]) >= 0x80;
        if (doubleByte && i + 1 >= title.size()) break;
        const int charWeight = doubleByte ? 3 : 1;
        if (weight + charWeight > 16) break;
        weight += charWeight;
        const size_t length = doubleByte ? 2 : 1;
        name.append(title.substr(i, length));
        i += length;
    }
    return name + "...";
}

void War3PackContainer::RewriteGameInfo(StoredPack& pack) const
{
    std::vector<uint8_t>& p = pack.payload;
    const size_t length = p.size();
    // Too short for the fields the rewrite copies: kept as it came.
    if (length < kNameOffset) return;

    size_t oldName = 0;
    while (kNameOffset + oldName < length && p[kNameOffset + oldName] != 0) ++oldName;
    const std::string name = GbkToUtf8("|CFF00FF00" + GameName(TitleLocked()) + "|R");
    const size_t newLength = length - oldName + name.size();
    // A rewrite that would not fit a pack leaves the packet as it came.
    if (newLength > kMaxPayload) return;

    WriteU32(p.data() + 12, static_cast<uint32_t>(Id()));
    WriteU16(p.data() + length - 2, gamePort_);

    std::vector<uint8_t> rewritten;
    rewritten.reserve(newLength);
    rewritten.insert(rewritten.end(), p.begin(), p.begin() + kNameOffset);
    rewritten.insert(rewritten.end(), name.begin(), name.end());
    rewritten.insert(rewritten.end(), p.begin() + static_cast<ptrdiff_t>(kNameOffset + oldName), p.end());
    WriteU16(rewritten.data() + 2, static_cast<uint16_t>(newLength));
    pack.payload = std::move(rewritten);
    pack.size = static_cast<uint16_t>(newLength);
}

}  // namespace quillbay
