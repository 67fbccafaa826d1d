#include "client/app/VideoPageWindowBinding.h"

#include "client/lobby/frmHostList.h"
#include "client/video/VideoPageCalls.h"
#include "client/video/frmVideoRoom.h"

namespace korvath {
namespace {

template <typename Window>
Window* Shown() {
    auto* window = qobject_cast<Window*>(PageInstance(Window::kFormName));
    return window && window->isVisible() ? window : nullptr;
}

HostListPanel* ShownHostList() {
    frmHostList* window = Shown<frmHostList>();
    return window ? &window->Panel() : nullptr;
}

}  // namespace

void InstallVideoPageWindows() {
    VideoPageCalls calls;
    calls.videoRoomShown = [] { return Shown<frmVideoRoom>() != nullptr; };
    calls.showVidioInfo = [] {
        if (frmVideoRoom* page = Shown<frmVideoRoom>()) page->ShowVidioInfo();
    };
    calls.hostListShown = [] { return ShownHostList() != nullptr; };
    calls.hostTabEnabled1 = [] {
        HostListPanel* panel = ShownHostList();
        return !panel || panel->tabEnabled[1];
    };
    calls.liveTabSelected = [] {
        HostListPanel* panel = ShownHostList();
        return panel && !panel->tabTag[2].isEmpty();
    };
    calls.recordedTabSelected = [] {
        HostListPanel* panel = ShownHostList();
        return panel && !panel->tabTag[3].isEmpty();
    };
    calls.showZhiboList = [] {
        if (HostListPanel* panel = ShownHostList()) panel->ShowZhiboList();
    };
    calls.showLuxiangList = [] {
        if (HostListPanel* panel = ShownHostList()) panel->ShowLuxiangList();
    };
    InstallVideoPageCalls(std::move(calls));
}

}  // namespace korvath
