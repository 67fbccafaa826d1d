#pragma once

#include "client/ui/Picture.h"

#include <QString>
#include <functional>

namespace korvath {

class ucList;

// What the video room page shows and does, without its window: the rows of
// the server's video list, the start of a video by double click and the
// way back out of the room. Each row's key is its entry's index in
// VideoInfoList.
class VideoRoomPage {
public:
    explicit VideoRoomPage(ucList& list) : list_(list) {}

    // The list's size, row pictures, colours and its five columns.
    void initFrame(const std::function<Picture(const QString& name)>& pictures);
    // Refills the list from VideoInfoList.
    void ShowVidioInfo();
    // Starts watching the selected row's video.
    void vList_ItemDblClick();
    // Leaves the room unless its War3 is being started, then shows the main page.
    void btnBack_Click();

private:
    ucList& list_;
};

}  // namespace korvath
