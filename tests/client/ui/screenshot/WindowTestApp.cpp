#include "WindowTestApp.h"

#include <gtest/gtest.h>
#include <memory>

namespace korvath::test {
namespace {

std::unique_ptr<QApplication>& App() {
    static std::unique_ptr<QApplication> app;
    return app;
}

class AppEnvironment final : public ::testing::Environment {
public:
    // Before any fixture makes its windows.
    void SetUp() override { WindowTestApp(); }
    void TearDown() override { App().reset(); }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

QApplication& WindowTestApp() {
    static int argc = 1;
    static char name[] = "korvath-window-tests";
    static char* argv[] = {name, nullptr};
    if (!App()) {
        App() = std::make_unique<QApplication>(argc, argv);
        App()->setQuitOnLastWindowClosed(false);
    }
    return *App();
}

}  // namespace korvath::test
