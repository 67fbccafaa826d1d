#include "client/shellmain/LaunchStart.h"

#include <QFileInfo>
#include <QProcess>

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
    return QProcess::startDetached(program, {}, QFileInfo(program).absolutePath());
}

}  // namespace korvath
