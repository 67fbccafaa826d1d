#include "client/app/ShellTrayInstalls.h"

#include "client/settings/SettingsForms.h"
#include "client/shell/TrayCalls.h"
#include "client/social/talkqueueapi/TalkQueueService.h"

namespace korvath {

void InstallShellTrayCalls() {
    TrayCalls calls;
    calls.settingsVisible = [] { return frmSetPath::Visible() || frmWar3Key::Visible(); };
    calls.shutSettings = [] {
        frmSetPath::ShutDown();
        frmWar3Key::ShutDown();
    };
    calls.showSettings = frmSetPath::Display;
    calls.talkWaitCount = [] { return TalkQueue().TalkWaitCount; };
    calls.popTalkList = PopTalkList;
    InstallTrayCalls(std::move(calls));
}

}  // namespace korvath
