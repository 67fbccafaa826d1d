#include "client/catalog/GameTable.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/PingResultPort.h"
#include "client/ui/widgets/SubFormProc.h"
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
    for (int run = 1; run <= 2; ++run) {
        auto app = std::make_unique<QApplication>(argc, argv);
        const QObjectList before = app->children();
        std::vector<QPointer<QObject>> owned;
        {
            QWidget main;
            ProgramWindows() = {};
            ProgramWindows().Forms[QStringLiteral("frmmain")] = &main;
            ProgramWindows().FormOpen[QStringLiteral("frmmain")] = true;
            Catalog() = {};
            GameInfo game;
            game.ipCount = 1;
            game.ipValue.append(0x0100007F);
            Catalog().GameList.append(game);

            SubFormClass(QStringLiteral("frmmain"), &main);
            for (QObject* child : app->children()) {
                if (!before.contains(child)) owned.emplace_back(child);
            }
            EXPECT_EQ(owned.size(), 2u) << "run " << run;

            PingResultPort::Post(0x0100007F, 40 + run);
            QCoreApplication::processEvents();
            EXPECT_EQ(Catalog().GameList.at(1)->ping.value(1), 40 + run) << "run " << run;
            UnSubAllForms();
        }
        app.reset();
        for (const QPointer<QObject>& object : owned) EXPECT_FALSE(object) << "run " << run;
        // With no application the port is closed: a late result goes nowhere.
        PingResultPort::Post(0x0100007F, 1);
    }
    UiKit() = {};
    ProgramWindows() = {};
    Catalog() = {};
}

}  // namespace
}  // namespace korvath
