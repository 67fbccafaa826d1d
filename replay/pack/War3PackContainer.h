#pragma once

#include "replay/pack/PackContainer.h"

#include <string>
#include <string_view>

namespace quillbay {

// The game-data container of a War3 video. Its filter remembers where the
// join acceptance (0x04) and the game information (0x30) stand, keeps the
// player number of the first join acceptance, drops the packet types
// 0x34-0x37, and rewrites the game information so that the local War3 lists
// the video as a LAN game of this machine under the video's title.
class War3PackContainer final : public PackContainer {
public:
    War3PackContainer(int32_t vid, uint16_t gamePort);

    int32_t GameInfoIndex() const;
    int32_t JoinAcceptIndex() const;
    int32_t PlayerNumber() const;

    // The name War3 shows for a title (GBK bytes): the title whole when its
    // UTF-8 form is under 20 bytes, otherwise cut by weight (1 per ASCII
    // byte, 3 per double-byte character, at most 16) and followed by "...".
    static std::string GameName(std::string_view title);

protected:
    void ResetLocked() override;
    bool AcceptPack(StoredPack& pack) override;

private:
    void RewriteGameInfo(StoredPack& pack) const;

    uint16_t gamePort_;
    int32_t gameInfoIndex_ = -1;
    int32_t joinAcceptIndex_ = -1;
    int32_t playerNumber_ = -1;
};

}  // namespace quillbay
