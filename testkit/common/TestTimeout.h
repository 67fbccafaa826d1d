#pragma once

#include <QtGlobal>

namespace testkit {

// How long ctest lets this test run, in seconds (KORVATH_TEST_TIMEOUT, which
// the build gives every test; 300 when it is not set), so that a wait can be
// bounded by the test's own time. Header-only, like TestApplication.
inline int TestTimeoutSeconds() {
    bool given = false;
    const int seconds = qEnvironmentVariableIntValue("KORVATH_TEST_TIMEOUT", &given);
    return given && seconds > 0 ? seconds : 300;
}

}  // namespace testkit
