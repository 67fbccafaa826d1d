#include "tests/client/app/MainWindowFixture.h"
#include "Screenshot.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/frmMsgBox.h"

#include <QLabel>

namespace korvath::test {
namespace {

using EnteringBoxScreenshotTest = MainWindowFixture;

// The entering box over the room list as the user sees it while it counts
// and once the room server never answered.
TEST_F(EnteringBoxScreenshotTest, CountingAndTimedOut) {
    LoadAndShow();
    const RoomEntryCalls& box = RoomEntryWindows();
    box.showRoomList();
    OpenEnteringBox();
    frmMsgBox* entering = MsgBoxAt(1);
    ASSERT_NE(entering, nullptr);
    EXPECT_TRUE(box.boxVisible());
    EXPECT_EQ(box.boxCounter(), QStringLiteral("60"));
    box.setBoxCounter(QStringLiteral("57"));
    EXPECT_EQ(entering->lblConter->text(), QStringLiteral("57"));
    EXPECT_FALSE(SaveScreenshot(*frm, QStringLiteral("entering_box_counting")).isEmpty());

    box.setBoxNote(QStringLiteral("无法连接远程服务器!"));
    box.setBoxCounter(QString());
    EXPECT_EQ(entering->lblNote->text(), QStringLiteral("无法连接远程服务器!"));
    EXPECT_FALSE(SaveScreenshot(*frm, QStringLiteral("entering_box_timed_out")).isEmpty());

    box.shutBox();
    EXPECT_FALSE(entering->isVisible());
}

}  // namespace
}  // namespace korvath::test
