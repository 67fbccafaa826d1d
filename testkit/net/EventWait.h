#pragma once

#include "testkit/common/TestApplication.h"

#include <functional>

namespace testkit {

// Lets events run until `done` holds or `timeoutMs` has passed; true when
// `done` held. For tests that talk to the stand-in servers on loopback. The
// bound is never below 30 s: it only matters when `done` never comes, and a
// loaded two-core machine running sanitized builds can be slow to deliver.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// Lets events run for `ms` milliseconds.
void RunEventsFor(int ms);

}  // namespace testkit
