#include "client/video/ScorePage.h"

#include "client/game/ScoreList.h"
#include "client/support/NumberText.h"

#include <QStringList>

namespace korvath {
namespace {

constexpr std::array<int, 3> kHoverButtons = {0, 3, 4};

struct ResultPictures {
    const char* left;
    const char* right;
};

// Side 2 stands on the left, side 1 on the right.
std::optional<ResultPictures> PicturesOf(uint8_t result) {
    switch (result) {
        case 0: return ResultPictures{"frmscore\\dogfall.gif", "frmscore\\dogfall.gif"};
        case 1: return ResultPictures{"frmscore\\lost.gif", "frmscore\\win.gif"};
        case 2: return ResultPictures{"frmscore\\win.gif", "frmscore\\lost.gif"};
        case 3: return ResultPictures{"frmscore\\error.gif", "frmscore\\error.gif"};
        default: return std::nullopt;
    }
}

}  // namespace

ScorePage::ScorePage(HeadLoader loadHead, Window window)
    : loadHead_(std::move(loadHead)), window_(std::move(window)) {
    for (int k : kHoverButtons) buttonTags_[static_cast<size_t>(k)] = QStringLiteral("1");
}

void ScorePage::Display(int16_t sidx) {
    std::optional<ScoreEntry> entry = ScoreEntryAt(sidx);
    if (tag_ != QString::number(sidx) || entry != shown_) {
        tag_ = QString::number(sidx);
        shown_ = entry;
        for (Place& place : places_) place = Place{};
        if (entry && !entry->players.isEmpty()) ShowEntry(*entry, sidx);
    }
    if (window_.show) window_.show();
}

void ScorePage::ShowEntry(const ScoreEntry& entry, int16_t sidx) {
    pageLine_ = QString::number(sidx) + QLatin1Char('/') + QString::number(Scores().ScoreCount);
    if (const auto pictures = PicturesOf(entry.result)) {
        leftPicture_ = QLatin1String(pictures->left);
        rightPicture_ = QLatin1String(pictures->right);
    }
    int left = 0;
    int right = 0;
    for (const ScoreEntryPlayer& player : entry.players) {
        // A player of neither side belongs to no column.
        if (player.side == 1) {
            if (right < kColumnPlaces) FillPlace(kColumnPlaces + right, player);
            ++right;
        } else if (player.side == 2) {
            if (left < kColumnPlaces) FillPlace(left, player);
            ++left;
        }
    }
}

void ScorePage::FillPlace(int index, const ScoreEntryPlayer& player) {
    Place& place = places_[static_cast<size_t>(index)];
    place.visible = true;
    place.headId = player.headId;
    place.head = loadHead_ ? loadHead_(player.headId, QStringLiteral("Score_0_") + QString::number(index)) : Picture();
    place.info[0] = QStringLiteral("昵称：") + player.nickName;
    place.info[1] = QStringLiteral("代号：") + QString::number(player.number);
    place.info[2] = QStringLiteral("等级：") + QString::number(player.level);
    place.vipVisible = player.vip != 0;
    if (place.vipVisible) place.info[3] = QStringLiteral("vip  ：") + QString::number(player.vip);
}

void ScorePage::ButtonClick(int k) {
    if (k == 0) {
        if (window_.shutDown) window_.shutDown();
        return;
    }
    if ((k != 3 && k != 4) || pageLine_.isEmpty()) return;
    const QStringList parts = pageLine_.split(QLatin1Char('/'));
    const int16_t current = ReadNumber<int16_t>(parts.value(0)).value_or(0);
    const int16_t count = ReadNumber<int16_t>(parts.value(1)).value_or(0);
    if (k == 3 && current > 1) Display(static_cast<int16_t>(current - 1));
    if (k == 4 && count > current) Display(static_cast<int16_t>(current + 1));
}

void ScorePage::ButtonHover(int k) {
    for (int b : kHoverButtons) buttonTags_[static_cast<size_t>(b)] = b == k ? QStringLiteral("2") : QStringLiteral("1");
}

void ScorePage::BackgroundHover() {
    for (int b : kHoverButtons) buttonTags_[static_cast<size_t>(b)] = QStringLiteral("1");
}

bool ScorePage::PutHead(int index, int32_t headId, const Picture& picture) {
    if (index < 0 || index >= kPlaces) return false;
    Place& place = places_[static_cast<size_t>(index)];
    if (!place.visible || place.headId != headId) return false;
    place.head = picture;
    return true;
}

}  // namespace korvath
