#include "client/shellmain/LaunchStart.h"

#include "platform/process/StartDetached.h"

#include <QFileInfo>

namespace korvath {
namespace {

LaunchStartHook& InstalledLaunchStartHook() {
    static LaunchStartHook hook;
    return hook;
}

}  // namespace

void SetLaunchStartHook(LaunchStartHook hook) { InstalledLaunchStartHook() = std::move(hook); }

bool StartLaunch(const QString& program) {
    if (InstalledLaunchStartHook()) return InstalledLaunchStartHook()(program);
    return StartLaunchDetached(program);
}

bool StartLaunchDetached(const QString& program) {
    return platform::StartDetached(program, {}, QFileInfo(program).absolutePath());
}

}  // namespace korvath
