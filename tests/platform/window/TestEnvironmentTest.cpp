// Every test runs without the displays of whoever started the run, so that a
// test run leaves the desktop it is started from alone; a test that needs a
// display starts its own. The run's own check starts this test with both
// displays named.
#include <QtGlobal>
#include <gtest/gtest.h>

TEST(TestEnvironment, CarriesNoDisplayOfTheCaller) {
    EXPECT_FALSE(qEnvironmentVariableIsSet("DISPLAY")) << qgetenv("DISPLAY").constData();
    EXPECT_FALSE(qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) << qgetenv("WAYLAND_DISPLAY").constData();
}
