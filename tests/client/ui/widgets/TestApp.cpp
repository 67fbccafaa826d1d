#include "TestApp.h"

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
    void SetUp() override { TestApp(); }
    void TearDown() override { App().reset(); }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "client_ui_widgets_tests";
    static char* argv[] = {name, nullptr};
    if (!App()) App() = std::make_unique<QApplication>(argc, argv);
    return *App();
}

}  // namespace korvath::test
