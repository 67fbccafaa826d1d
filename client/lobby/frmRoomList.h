#pragma once

#include "client/catalog/cls_room.h"
#include "client/shellmain/PageFrame.h"

#include <cstdint>

namespace korvath {

class ucListWidget;

// The room list page, behind page tab 1 " 比赛场 ": one row per shown room of
// the War3 game, kept current by the web files and the ping answers.
class frmRoomList final : public PageFrame {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmroomlist";
    frmRoomList();
    ~frmRoomList() override;

    ucListWidget* lvRoom = nullptr;

    // Adds one row for a room of the game (the game's id, not its position).
    void AddRoom2List(int32_t gameId, const cls_room& room);
    // Fills the list with the War3 game's shown match rooms (their shown
    // sub-rooms included), gold rooms and common rooms; called once, when
    // the page loads.
    void ShowRoomList();
    // The rows' refresh: players, captions, pings.
    void RefreshRows();

protected:
    QString TabCaption() const override { return QStringLiteral(" 比赛场 "); }
};

}  // namespace korvath
