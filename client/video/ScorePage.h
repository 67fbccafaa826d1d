#pragma once

#include "client/ui/Picture.h"
#include "client/video/ScoreEntry.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvath {

// The result viewer without its window: which entry of the result history it
// shows, what each of its ten player places and its page line say, which
// result pictures stand above the columns and which button looks hovered.
// Places 0 … 4 are the left column (side 2), 5 … 9 the right (side 1).
class ScorePage {
public:
    static constexpr int kPlaces = 10;
    static constexpr int kColumnPlaces = 5;
    // Buttons by their control index: 0 close, 1 and 2 the result pictures,
    // 3 previous, 4 next.
    static constexpr int kButtons = 5;

    struct Place {
        bool visible = false;
        std::array<QString, 4> info;  // nickname, number, level and VIP lines
        bool vipVisible = false;
        int32_t headId = 0;
        Picture head;
    };

    // The head picture of a player for a download target ("Score_0_<place>").
    using HeadLoader = std::function<Picture(int32_t headId, const QString& target)>;
    // What the window does: show itself (centred when hidden, the tips popup
    // in front) and hide itself.
    struct Window {
        std::function<void()> show;
        std::function<void()> shutDown;
    };

    explicit ScorePage(HeadLoader loadHead, Window window = {});

    // Shows entry `sidx` and then the window. The entry already shown is not
    // read again; an index whose entry changed since (the history was
    // emptied at log-out and refilled) is.
    void Display(int16_t sidx);
    // A click on button k: close, previous, next; the result pictures do nothing.
    void ButtonClick(int k);
    // The pointer over button k (any of 0 … 4) or over the window's ground.
    void ButtonHover(int k);
    void BackgroundHover();
    // A downloaded head picture for a place: taken only while the place shows
    // that head id.
    bool PutHead(int place, int32_t headId, const Picture& picture);

    const QString& Tag() const { return tag_; }
    const QString& PageLine() const { return pageLine_; }
    const Place& PlaceAt(int place) const { return places_.at(static_cast<size_t>(place)); }
    const QString& LeftPicture() const { return leftPicture_; }
    const QString& RightPicture() const { return rightPicture_; }
    // "1" while button k shows its normal picture, "2" while hovered; empty
    // for the result pictures.
    const QString& ButtonTag(int k) const { return buttonTags_.at(static_cast<size_t>(k)); }

private:
    void ShowEntry(const ScoreEntry& entry, int16_t sidx);
    void FillPlace(int place, const ScoreEntryPlayer& player);

    HeadLoader loadHead_;
    Window window_;
    QString tag_;
    std::optional<ScoreEntry> shown_;
    std::array<Place, kPlaces> places_;
    QString pageLine_;
    QString leftPicture_;
    QString rightPicture_;
    std::array<QString, kButtons> buttonTags_;
};

}  // namespace korvath
