#pragma once

#include <QString>
#include <cstdint>

class QObject;

namespace korvath {

class TabStripView;

// The main window's page switching: the three page tabs, the main page and
// the back button. The current page and the tabs' pages live in CurPage and
// TabForms; pages are reached through their Display/ShutDown contract.
class MainPageTabs {
public:
    // Caption colours of a selected and of an unselected tab (0x00BBGGRR).
    static constexpr uint32_t kSelected = 0xFFFFC8;    // RGB(200, 255, 255)
    static constexpr uint32_t kUnselected = 0xFFFF00;  // RGB(0, 255, 255)

    // `mainPage` is the main window, the page of tab 0.
    MainPageTabs(TabStripView& view, QObject* mainPage);

    // Names tab `index`, shows or hides it, lays the tabs out and keeps its
    // page; an index outside 0 … 2 changes nothing.
    void SetRoomTitle(int16_t index, const QString& rname, QObject* frm);
    void SelectRoomTitle(int16_t index);
    void lblRoomTitle_Click(int16_t index);
    // Makes the main page current; both arguments are not used.
    void Display(int32_t rtype = 0, int32_t index = 0);
    void SetBackVisible(bool bVis);
    void lblBack_Click();

private:
    TabStripView& view_;
    QObject* mainPage_;
};

}  // namespace korvath
