#pragma once

#include "client/lobby/HostRowSlots.h"
#include "client/ui/Picture.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace korvath {

// What the host list panel shows and does, without its window: the host
// rows, the live and recorded games, the four tabs, the header labels and
// the refresh button's visibility, and the double-click decisions. The
// window hands in its three lists and mirrors the visibility flags.
class HostListPanel {
public:
    static constexpr int kTabs = 4;
    static constexpr int kHeaders = 13;

    HostListPanel(ucList& hostList, ucList& liveList, ucList& recordedList);

    // Sets the lists' rows, columns and colours up and the tabs to their first state.
    void initFrame();

    void frmClear() { shownRoomId = 0; }
    void iBtnTab_Click(int16_t Index);
    // The rows of slots that changed since the last rebuild are made again;
    // the others already stand where a rebuild puts them.
    void ShowHostList(bool reShow);
    void ShowZhiboList() { ShowVideoList(0); }
    void ShowLuxiangList() { ShowVideoList(1); }
    void AddHostToList(int16_t hindex);
    void UpdateHostToList(uint16_t hid, int16_t hindex);
    void DeletHostToList(uint16_t hid);
    void hostList_ItemDblClick();
    void Hostinfo_ItemDblClick(int16_t Index);
    void iBtnRef_Click();
    // Tab 0 enabled with its normal picture, or disabled with its disabled one.
    void EnableHostTeamTab(bool enabled);

    // The room page shows its host-team slot in place of the list and information slots.
    std::function<void()> showHostTeamSlot;
    // Told after the tabs, the header labels or the visible list changed, by
    // whichever caller; the window mirrors them.
    std::function<void()> shown;
    // Makes a skin picture of a name; the window installs the skin cache.
    std::function<Picture(const QString& name)> pictures;

    uint16_t shownRoomId = 0;
    std::array<QString, kTabs> tabTag{};
    std::array<bool, kTabs> tabEnabled{};
    std::array<int, kTabs> tabPicture{};  // index of imgTab the tab shows
    std::array<bool, kHeaders> tipVisible{};
    bool hostListVisible = true;
    std::array<bool, 2> hostinfoVisible{};
    bool refVisible = false;

    ucList& hostList() { return hostList_; }
    ucList& Hostinfo(int index) { return index == 0 ? live_ : recorded_; }

    // The tab pictures imgTab(0) … (8), as "hostlist\" files.
    static const std::array<const char*, 9> kTabPictures;

private:
    // Tells the rows which slots the table wrote since the panel last looked.
    void TakeTableWrites();
    void RebuildHostRows();
    // Every row made anew, as the first showing of a room's hosts does.
    void BuildHostRows();
    // The host row of slot `hindex` appended with its cells; none once the list is full.
    ucList::Row AppendRow(int16_t hindex);
    QString Key(int32_t slot) const;
    void WriteHostCells(const ucList::Row& item, int16_t hindex);
    void ShowVideoList(int index);
    void SetPicture(cls_Item& cell, const QString& name);

    ucList& hostList_;
    ucList& live_;
    ucList& recorded_;
    HostRowSlots rows_;
};

// The five-minute wait before a game can be watched, as the box says it.
QString VideoDelayText(int32_t elapsed);

}  // namespace korvath
