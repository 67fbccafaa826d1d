#pragma once

#include "MainWindowTestSupport.h"
#include "client/app/MainWindowInstalls.h"
#include "client/app/frmMain.h"

#include <QEvent>
#include <QPointF>
#include <gtest/gtest.h>
#include <memory>

namespace korvath::test {

// The real main window offscreen, on the staged skin, with recording fakes
// for the outside libraries and a 1920 x 1080 screen.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the window as after the first login and shows the main page.
    void LoadAndShow();
    static void SendMouse(QWidget& widget, QEvent::Type type, QPointF local, QPointF global, Qt::MouseButton button,
                          Qt::MouseButtons held);
    static void Click(QWidget& widget);

    std::unique_ptr<ProgramFolderFixture> folder;
    FakeLibraries fakes;
    std::unique_ptr<frmMain> frm;
};

}  // namespace korvath::test
