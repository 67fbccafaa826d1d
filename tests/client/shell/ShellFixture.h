#pragma once

#include <QEvent>
#include <QPointF>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace korvath::test {

// A stand-in main window (registered as "frmmain", 1024 x 724, with its page
// area) on the staged skin, with the log, the URL opener and the message box
// recorded. The shell's windows are made inside it by the tests.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void Mouse(QWidget& widget, QEvent::Type type, QPointF local, QPointF global,
                      Qt::MouseButton button = Qt::LeftButton, Qt::MouseButtons held = Qt::LeftButton);
    static void Click(QWidget& widget);
    void Save(QWidget& widget, const char* name);

    std::unique_ptr<QWidget> main;
    QWidget* pageArea = nullptr;
    QStringList log;
    QStringList opened;
    QStringList boxes;   // "<text>|<kind>|<buttons>|<tag>|<locked window>"
    QStringList mainCalls;
};

}  // namespace korvath::test
