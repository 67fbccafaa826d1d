#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace korvath {

// The controls of the war-team directory window (frmWarTeam) as a plain
// model: the page routine and the window's rules (WarTeamDirectoryRules)
// write it, the window shows it.
struct WarTeamDirectoryControls {
    struct Label {
        QString Caption;
        QString Tag;  // the entry index in OtherWarTeam; empty: no entry
        QString ToolTipText;
    };
    // The page buttons take one of three looks: "1" a page exists that way
    // (imgPageUp1 / imgPageDown1), "2" the same under the mouse
    // (imgPageUp2 / imgPageDown2), "3" the end (imgPageUp3 / imgPageDown3).
    struct PageButton {
        QString Tag;
        bool Visible = false;
    };
    // The selection and hover bars: the entry index of the row they lie on.
    struct Bar {
        QString Tag;
        bool Visible = false;
        int Row = 0;  // 0 … 7, top to bottom
    };

    static constexpr int kRows = 8;
    static constexpr int kLabels = 40;  // row r (1 … 8): name, number, notice, value, members

    std::array<Label, kLabels> lblWarTeamInfo;
    // The page shown and the page count ("2/5", "/5" after a search): the
    // only record of either.
    QString lblPageNumCaption;
    bool lblPageNumVisible = false;
    PageButton imgPageUp;
    PageButton imgPageDown;
    Bar imgWarTeamChoose;
    Bar imgWarTeamMove;
    QString txtGoPage;
    QString txtSearch;
    // The search mode: "1" by team number, "2" by team name.
    QString txtSearchTag = QStringLiteral("1");
};

// The one instance, and the view told after every change.
WarTeamDirectoryControls& WarTeamDirectoryPage();
void SetWarTeamDirectoryView(std::function<void()> changed);

// Puts directory page `page` (0: the request failed) with `count` entries of
// `total` pages on the controls from OtherWarTeam, sets the page label and
// buttons, and empties the search and go-to boxes.
void UpdataOtherWarTeam(int16_t page, uint8_t count, int16_t total);

}  // namespace korvath
