#pragma once

#include "client/catalog/cls_room.h"
#include "client/shellmain/PageFrame.h"

#include <array>
#include <cstdint>

namespace korvath {

class iButton;
class ucListWidget;

// The room list page, behind page tab 1 " 比赛场 ": one row per room of the
// War3 game, kept current by the web files and the ping answers; a double
// click enters a room, the sign-up link opens the room's sign-up page and the
// refresh button asks for a ping pass.
class frmRoomList final : public PageFrame {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmroomlist";
    frmRoomList();
    ~frmRoomList() override;

    ucListWidget* lvRoom = nullptr;
    std::array<iButton*, 1> butRoom{};

    // Adds one row for a room of the game (the game's id, not its position).
    void AddRoom2List(int32_t gameId, const cls_room& room);
    // Fills the list with the rooms of game `gameId`: the shown match rooms
    // (a match room with sub-rooms as those of its direct sub-rooms that
    // exist), then the gold and the common rooms. A room is listed once even
    // when it is also in a bucket of its own.
    void ShowRoomList(int32_t gameId);
    // The rows' refresh: players, captions, pings.
    void RefreshRows();

    void butRoom_Click(int16_t Index);
    void lvRoom_ItemDblClick();
    void lvRoom_ItemLinkClick(int16_t Index);

protected:
    QString TabCaption() const override { return QStringLiteral(" 比赛场 "); }

private:
    void initFrame();
};

}  // namespace korvath
