#pragma once

#include <QString>

namespace testkit {

// The client's War3 look-ups see only the War3s started from below `folder`
// (its other processes as before): a start refuses while any War3 runs, and
// another program's War3 on the machine must not decide a test. A test
// that calls this lifts the scope with platform::SetProcessScope(nullptr).
void SeeOnlyTheWar3sUnder(const QString& folder);

}  // namespace testkit
