#include "client/shellmain/LaunchStart.h"

#include "platform/process/StartDetached.h"

#include <QFileInfo>

namespace korvath {
namespace {

LaunchStartHook& Hook() {
    static LaunchStartHook hook;
    return hook;
}

}  // namespace

void SetLaunchStartHook(LaunchStartHook hook) { Hook() = std::move(hook); }

bool StartLaunch(const QString& program) {
    if (Hook()) return Hook()(program);
    return StartLaunchDetached(program);
}

bool StartLaunchDetached(const QString& program) {
    return platform::StartDetached(program, {}, QFileInfo(program).absolutePath());
}

}  // namespace korvath
