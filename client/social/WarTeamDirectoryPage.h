#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace korvath {

// The controls of the war-team directory window (frmWarTeam) as a plain
// model: the page routine writes it, the window shows it, and the window's
// own handlers read it back (tags, the page label, the buttons' tags).
struct WarTeamDirectoryControls {
    struct Label {
        QString Caption;
        QString Tag;  // the entry index in OtherWarTeam; empty: no entry
        QString ToolTipText;
    };
    // The page buttons take one of two hidden pictures: "1" a page exists
    // that way (imgPageUp1 / imgPageDown1), "3" the end (imgPageUp3 / imgPageDown3).
    struct PageButton {
        QString Tag;
        bool Visible = false;
    };
    struct Bar {
        QString Tag;
        bool Visible = false;
    };

    static constexpr int kRows = 8;
    static constexpr int kLabels = 40;  // row r (1 … 8): name, number, notice, value, members

    std::array<Label, kLabels> lblWarTeamInfo;
    QString lblPageNumCaption;
    QString lblPageNumTag;
    bool lblPageNumVisible = false;
    PageButton imgPageUp;
    PageButton imgPageDown;
    Bar imgWarTeamChoose;
    Bar imgWarTeamMove;
    QString txtGoPage;
    QString txtSearch;
};

// The one instance, and the view told after every change.
WarTeamDirectoryControls& WarTeamDirectoryPage();
void SetWarTeamDirectoryView(std::function<void()> changed);

// Puts directory page `page` (0: the request failed) with `count` entries of
// `total` pages on the controls from OtherWarTeam, sets the page label and
// buttons, and empties the search and go-to boxes.
void UpdataOtherWarTeam(int16_t page, uint8_t count, int16_t total);

}  // namespace korvath
