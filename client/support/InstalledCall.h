#pragma once

#include "client/support/ErrorLog.h"

#include <QString>
#include <functional>
#include <utility>

namespace korvath {

// Runs a call that a window installed, or, when none is installed, writes one
// log line naming it and answers the result type's empty value: a window that
// is not there never takes a step silently.
template <typename R, typename... A, typename... Args>
R CallInstalled(const std::function<R(A...)>& call, const char* what, Args&&... args) {
    if (call) return call(std::forward<Args>(args)...);
    WriteLog(QStringLiteral("no window answers \"%1\"").arg(QLatin1String(what)));
    return R();
}

}  // namespace korvath
