#pragma once

#include "client/lobby/SlotPanel.h"

#include <array>
#include <cstdint>

class QLabel;

namespace korvath {

// The room information panel of the room page: the current room's player
// count and map, a match room's description and its two activity links; or,
// while the user is in a party, the party's members (at most five places).
class frmEmptyWeb final : public SlotPanel {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmemptyweb";
    static constexpr int kPlaces = 5;
    frmEmptyWeb();
    ~frmEmptyWeb() override;

    // Shows the panel in the room page's slot with the room information.
    void Display(QWidget* obj, int x_parent, int y_parent);
    void ShowRoomInfo(bool show);
    void ShowTeam(bool show);
    void AddFriend(int place);
    void DeletFriend(int place);
    void lbtips_Click(int16_t index);
    // The room web page area's browser events: shown once a page arrived,
    // hidden when it failed; a failure stays until the next ShowRoomInfo(true).
    void webRoominfo_NavigateComplete2();
    void webRoominfo_NavigateError();

    QLabel* lbCaption = nullptr;
    std::array<QLabel*, kPlaces> imgBG{};
    std::array<QLabel*, kPlaces> imgHead{};
    std::array<QLabel*, kPlaces> lbName{};
    std::array<QLabel*, kPlaces> lblv{};
    std::array<QLabel*, kPlaces> lbtips{};
    std::array<QLabel*, kPlaces> lbValue{};
    // The room web page area. No operation loads a page into it, so it stays
    // hidden; its tag keeps the popup web window's protocol: "1" page asked
    // for, "2" shown, "3" failed.
    QWidget* webRoominfo = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillPlace(int place);
    void ClearTexts(int place);
};

}  // namespace korvath
