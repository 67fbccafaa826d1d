#pragma once

#include "client/ui/Picture.h"

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace korvath {

// What the player card's logic asks of its window.
struct PlayerInfoCardView {
    // The caption (the nickname shown) and the four values beside
    // "昵称：", "代号：", "等级：", "战队：".
    std::function<void(const QString& caption, const std::array<QString, 4>& info)> setTexts;
    std::function<void(const Picture& head)> setHead;  // none: no picture
    std::function<void(const QPoint& at)> showAt;        // pixels inside the main window
    std::function<void()> focus;
};

// The player card (frmPlayerInfo): one player's nickname, level and head
// picture beside the list the user asked for "详细信息". A cached player shows
// his record and takes the focus; another shows his name alone while his
// details are asked for.
class PlayerInfoCard {
public:
    static constexpr const char* kHeadTarget = "frmPlayer_0_0";
    // The head picture of an id: the cached one, or the placeholder while
    // it is fetched under the card's target.
    using HeadLoader = std::function<Picture(int32_t headId)>;

    PlayerInfoCard(PlayerInfoCardView view, HeadLoader loadHead);

    // The card of PlayerCache entry `index` at (x, y), focused. An index
    // outside the cache leaves the texts and picture as they were.
    void ShowPlayerInfo(int index, int32_t x, int32_t y);
    // The name alone at (x, y), not focused.
    void ShowBaseInfo(const QString& name, int32_t x, int32_t y);

    const QString& Caption() const { return caption_; }
    // Whether a downloaded head picture is the one of the player shown.
    bool TakesHead(int32_t headId) const { return headId_ != 0 && headId == headId_; }

private:
    PlayerInfoCardView view_;
    HeadLoader loadHead_;
    QString caption_;
    int32_t headId_ = 0;  // 0: the card shows no player's picture
};

}  // namespace korvath
