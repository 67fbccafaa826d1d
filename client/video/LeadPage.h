#pragma once

#include "client/catalog/RoomRows.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace korvath {

class ucList;

// The activity room page without its window: the rows of one lead list of a
// game with their ping cells, the selected category button, the two sorts,
// the clicked room's name and the entry by double click. Loading it installs
// its part of the web arrival and of the room entry.
class LeadPage {
public:
    static constexpr int kCategories = 6;
    static constexpr int kCells = 7;

    // What the window does: whether it is shown, show it centred on the main
    // window, and hide it (ShutDown).
    struct Window {
        std::function<bool()> visible;
        std::function<void()> showCentred;
        std::function<void()> shutDown;
    };

    LeadPage(ucList& list, SkinPictureLookup picture, Window window);
    // The seven columns of the rows: widths 140, 200, 85, 100, 80, 145 and
    // 110, cells 2 and 3 pictures, all centred, text in size 10 cyan.
    static void AddColumns(ucList& list);
    ~LeadPage();
    LeadPage(const LeadPage&) = delete;
    LeadPage& operator=(const LeadPage&) = delete;

    // Shows the page on War3's recommended list; the first display fetches
    // game 1's activity data. A shown page is left as it is.
    void Display();
    // Rebuilds the rows from the game's lead list of bit `ttype`, then the
    // ping cells. Another bit empties the list and keeps the page tag.
    void ShowLead(int32_t gameId, int32_t ttype);
    // Starts a ping pass and shows the stored pings: each row's room (the one
    // FindGameRoom finds for its key) takes its fastest server as `fastIP`.
    void ShowLeadPing();
    // Rebuilds game 1's lead lists and shows the selected category.
    void UpDataLeadinfo();
    void ShutDown();
    // Rewrites caption, name, recommendation picture, prize and colour of
    // every row in place; a row whose room left the list rebuilds the page.
    void RefreshLeadList();

    void ibtnFun_Click(int k);
    // 0 by begin time, 1 by recommendation.
    void iBtnSort_Click(int k);
    void uclInfo_ItemClick();
    void uclInfo_ItemDblClick();

    bool Visible() const { return window_.visible && window_.visible(); }
    ucList& uclInfo;
    QString Tag = QStringLiteral("0");  // the lead bit shown, in decimal
    QString LblName;
    std::array<QString, kCategories> ibtnFunTag;  // "1": selected
    // The normal and the hover picture of category button k: a selected
    // button shows its hover picture as its normal one.
    QString CategoryPicture(int k) const;
    static QString CategoryHoverPicture(int k);

private:
    Picture Skin(const QString& path) const { return picture_ ? picture_(path) : Picture(); }

    SkinPictureLookup picture_;
    Window window_;
    bool activityData_ = false;
};

}  // namespace korvath
