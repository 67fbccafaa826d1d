#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/PingResultPort.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitCalls.h"
#include "client/ui/widgets/UiKitState.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace korvath {
namespace {

// The shared window procedure and the ping port belong to the application
// object: they end with it, before the program's exit handlers, and a later
// application gets working ones of its own.
TEST(AppLifetime, TheKitsObjectsEndWithTheApplicationAndComeBackWithTheNext) {
    int argc = 1;
    char name[] = "client_ui_lifetime_tests";
    char* argv[] = {name, nullptr};
    QList<int32_t> pings;
    UiKitCalls calls;
    calls.pingResult = [&pings](uint32_t, int32_t ms) { pings << ms; };
    InstallUiKitCalls(std::move(calls));
    for (int run = 1; run <= 2; ++run) {
        auto app = std::make_unique<QApplication>(argc, argv);
        const QObjectList before = app->children();
        std::vector<QPointer<QObject>> owned;
        {
            QWidget main;
            ProgramWindows() = {};
            ProgramWindows().Forms[QStringLiteral("frmmain")] = &main;
            ProgramWindows().FormOpen[QStringLiteral("frmmain")] = true;

            SubFormClass(QStringLiteral("frmmain"), &main);
            for (QObject* child : app->children()) {
                if (!before.contains(child)) owned.emplace_back(child);
            }
            EXPECT_EQ(owned.size(), 2u) << "run " << run;

            PingResultPort::Post(0x0100007F, 40 + run);
            QCoreApplication::processEvents();
            EXPECT_EQ(pings.value(run - 1), 40 + run) << "run " << run;
            UnSubAllForms();
        }
        app.reset();
        for (const QPointer<QObject>& object : owned) EXPECT_FALSE(object) << "run " << run;
        // With no application the port is closed: a late result goes nowhere.
        PingResultPort::Post(0x0100007F, 1);
    }
    EXPECT_EQ(pings.size(), 2);
    InstallUiKitCalls({});
    UiKit() = {};
    ProgramWindows() = {};
}

}  // namespace
}  // namespace korvath
