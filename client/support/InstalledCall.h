#pragma once

#include <QString>
#include <functional>
#include <utility>

namespace korvath {

// The one log line of a call that nothing installed: the road fails on it.
void LogNoWindowAnswers(const QString& what);

// Runs a call that a window installed, or, when none is installed, writes one
// log line naming it and answers the result type's empty value: a window that
// is not there never takes a step silently.
template <typename R, typename... A, typename... Args>
R CallInstalled(const std::function<R(A...)>& call, const char* what, Args&&... args) {
    if (call) return call(std::forward<Args>(args)...);
    LogNoWindowAnswers(QLatin1String(what));
    return R();
}

}  // namespace korvath
