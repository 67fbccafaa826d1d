#pragma once

#include "client/social/TextLimits.h"
#include "client/social/WarTeamDirectoryPage.h"

#include <utility>

namespace korvath {

// What the directory window's controls do, on the plain model of its
// controls: paging read from the page caption, the search and its two
// modes, the two boxes' input rules, the selection and hover bars, and the
// application to the selected team. Requests go to the chat server (113,
// 114); the replies come back through UpdataOtherWarTeam.
class WarTeamDirectoryRules {
public:
    explicit WarTeamDirectoryRules(WarTeamDirectoryControls& controls = WarTeamDirectoryPage()) : c_(controls) {}

    static constexpr int kSearchNumberChars = 8;
    static constexpr int kSearchNameBytes = 16;

    // Display and ShutDown: the grid, its tags and tool tips and the page
    // caption emptied, OtherWarTeam back to its blank entry; Display also
    // hides the bars.
    void Display();
    void ShutDown();

    void imgPageUp_Click();
    void imgPageDown_Click();
    void imgGoPage_Click();
    void iButSearch_Click();
    // False when the mode was chosen already: nothing changes then.
    bool imgSearchTypeNum_Click();
    bool imgSearchTypeName_Click();
    // The characters the search box takes in the current mode.
    int SearchMaxLength() const;

    // The boxes' input rules: what stays of a typed text.
    BoxText txtSearch_Change(BoxText typed);
    BoxText txtGoPage_Change(BoxText typed);

    // The mouse over a page button, and over the window's own surface.
    void imgPageUp_MouseMove() { Hover(c_.imgPageUp); }
    void imgPageDown_MouseMove() { Hover(c_.imgPageDown); }
    void Form_MouseMove();

    // A grid label (0 … 39) pressed, and the mouse over one.
    void lblWarTeamInfo_MouseDown(int index);
    void lblWarTeamInfo_MouseMove(int index);

    void iButIn_Click();

private:
    static void Hover(WarTeamDirectoryControls::PageButton& button);
    // The page shown and the page count, as the caption holds them.
    std::pair<int, int> CaptionPages() const;
    void AskPage(int page) const;
    void ClearGrid();
    const WarTeamDirectoryControls::Label* Label(int index) const;

    WarTeamDirectoryControls& c_;
};

}  // namespace korvath
