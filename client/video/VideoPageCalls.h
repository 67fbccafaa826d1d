#pragma once

#include "client/support/CallTable.h"

#include <functional>

namespace korvath {

// The pages a new video list refreshes, as the windows install them: the
// video room page and the room lobby's host list with its live and recorded
// tabs. A page that installed nothing counts as not shown.
struct VideoPageCalls {
    // frmVideoRoom loaded and visible, and its ShowVidioInfo.
    std::function<bool()> videoRoomShown;
    std::function<void()> showVidioInfo;
    // frmHostList visible, the state of its tab buttons 1 to 3, and its two
    // video lists.
    std::function<bool()> hostListShown;
    std::function<bool()> hostTabEnabled1;
    std::function<bool()> liveTabSelected;
    std::function<bool()> recordedTabSelected;
    std::function<void()> showZhiboList;
    std::function<void()> showLuxiangList;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"videoRoomShown", &VideoPageCalls::videoRoomShown},
                          CallMember{"showVidioInfo", &VideoPageCalls::showVidioInfo},
                          CallMember{"hostListShown", &VideoPageCalls::hostListShown},
                          CallMember{"hostTabEnabled1", &VideoPageCalls::hostTabEnabled1},
                          CallMember{"liveTabSelected", &VideoPageCalls::liveTabSelected},
                          CallMember{"recordedTabSelected", &VideoPageCalls::recordedTabSelected},
                          CallMember{"showZhiboList", &VideoPageCalls::showZhiboList},
                          CallMember{"showLuxiangList", &VideoPageCalls::showLuxiangList}};
    }
};

void InstallVideoPageCalls(VideoPageCalls calls);
const VideoPageCalls& VideoPages();
KORVATH_CALL_TABLE(VideoPageCalls, VideoPages);

}  // namespace korvath
