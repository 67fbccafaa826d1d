#include "client/support/ErrorLog.h"
#include "client/support/widgets/WindowDrag.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(WindowDrag, OnlyTheLeftButtonStartsAMoveAndAbsentObjectsAreIgnored) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name};
    QApplication app(argc, argv);
    QStringList log;
    korvath::SetLogSink([&log](const QString& line) { log << line; });

    QWidget window;
    window.move(40, 50);
    korvath::FormMove(&window, 2, 0, 1.f, 1.f);
    korvath::ObjMove(nullptr, 1, 0, 1.f, 1.f);
    EXPECT_EQ(window.pos(), QPoint(40, 50));
    EXPECT_TRUE(log.isEmpty());

    // A window that was never shown has no window-system handle: logged, nothing else.
    korvath::FormMove(&window, 1, 0, 1.f, 1.f);
    EXPECT_EQ(log.size(), 1);
    korvath::SetLogSink(nullptr);
}

}  // namespace
