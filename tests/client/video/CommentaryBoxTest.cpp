// The refusal of a second commentary over the video room page, in the real
// main window and its message box.
#include "MainWindowFixture.h"
#include "Screenshot.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/video/CommentaryCalls.h"
#include "client/video/StartRecord.h"
#include "client/video/VideoInfos.h"
#include "client/video/VideoList.h"
#include "client/video/VideoPageCalls.h"
#include "client/app/VideoPageWindowBinding.h"
#include "client/video/VideoReplies.h"
#include "client/video/frmVideoRoom.h"
#include "testkit/room/SampleRoom.h"

#include <QLabel>

namespace korvath::test {
namespace {

// Drives StartRecord against the real window and message box pool: with list entry 1 recording and
// entry 2 joined, it must put up the refusal and leave the running recording current. The state is
// set by hand in the shared VideoList, so no server takes part. TearDown empties that state and
// the installed calls before the fixture takes the window down.
class CommentaryBoxTest : public MainWindowFixture {
protected:
    void TearDown() override {
        InstallCommentaryCalls({});
        VideoList() = {};
        VideoInfos() = {};
        InstallVideoPageCalls({});
        MainWindowFixture::TearDown();
    }
};

TEST_F(CommentaryBoxTest, ARecordingOfAnotherVideoRefusesTheNewOne) {
    LoadAndShow();
    Init_Game_Info();
    Catalog().CurGameId = 1;
    Catalog().CurRoomId = 7;
    Catalog().CurRoom = FindGameRoom(1, 7);
    InstallVideoPageWindows();
    VideoInfos().VideoListKind = 2;
    LoadedPage<frmVideoRoom>().Display();
    const testkit::SampleRoomData room = testkit::SampleRoom(1780000000);
    // The reply's fields are a leading "0", the number of videos, then the fields of one video
    // after another.
    QStringList fields{"0", QString::number(room.videos.size())};
    for (const testkit::SampleVideo& v : room.videos) fields += v.Fields();
    RecMsg_57(fields);

    // The final's commentary uploads while War3 has joined the live game.
    for (int32_t id : {6001, 5001}) {
        VideoItem entry;
        entry.gameType = 1;
        entry.videoId = id;
        VideoList().vList.append(entry);
    }
    // Entries count from 1, so this marks video 6001 as recording, while the installed call below
    // answers 2, the entry of video 5001.
    VideoList().recordIdx = 1;
    VideoList().vList.Write(1)->recordState = 2;
    InstallCommentaryCalls({[] { return 2; }, nullptr, nullptr, nullptr});
    StartRecord();

    frmMsgBox* refusal = nullptr;
    // Slots also count from 1 and may be empty. The pool does not say which box was used, so the
    // visible one is looked for.
    for (int16_t slot = 1; slot <= MsgBoxCount(); ++slot) {
        frmMsgBox* box = MsgBoxAt(slot);
        if (box && box->isVisible()) refusal = box;
    }
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->lblNote->text(), QStringLiteral("有一个录音正在进行,不能开启新的录音"));
    EXPECT_FALSE(SaveScreenshot(*frm, QStringLiteral("commentary_refused_box")).isEmpty());
    // The refused request must not take over the index of the recording that still runs.
    EXPECT_EQ(VideoList().recordIdx, 1);
}

}  // namespace
}  // namespace korvath::test
