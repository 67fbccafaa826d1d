#include "client/app/MainUtilities.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/SysMsgLine.h"
#include "client/shellmain/SysMsgList.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/ui/WindowRegistry.h"

#include <QList>
#include <gtest/gtest.h>

namespace korvath::test {
namespace {

class MainUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ShellMain() = {};
        ProgramWindows() = {};
        SysMsgList() = {};
        TalkQueue() = {};
        TrayBlinkState() = 0;
        ProgramWindows().FormOpen.insert(QStringLiteral("frmmain"), true);
    }
    void TearDown() override {
        ShellMain() = {};
        ProgramWindows() = {};
        SysMsgList() = {};
        TalkQueue() = {};
    }
    // Every caption 100 pixels wide.
    void Play(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) PlaySysMsg(labels_, [](const QString&) { return 100; });
    }
    SysMsgLabels labels_;
};

TEST_F(MainUtilitiesTest, TheTrayBlinksOnlyWhileChatsWait) {
    QList<TrayPicture> put;
    const auto record = [&put](TrayPicture p) { put << p; };
    for (int i = 0; i < 3; ++i) UpdateIcon(record);
    EXPECT_EQ(put, QList<TrayPicture>{TrayPicture::Main});
    put.clear();
    TalkQueue().TalkWaitCount = 1;
    for (int i = 0; i < 4; ++i) UpdateIcon(record);
    EXPECT_EQ(put, (QList<TrayPicture>{TrayPicture::MsgBox, TrayPicture::Web, TrayPicture::MsgBox, TrayPicture::Web}));
    put.clear();
    TalkQueue().TalkWaitCount = 0;
    UpdateIcon(record);
    UpdateIcon(record);
    EXPECT_EQ(put, QList<TrayPicture>{TrayPicture::Main});
}

TEST_F(MainUtilitiesTest, OneMessageRunsOnAllThreeLabels400PixelsApart) {
    SysMsgList().Append(QStringLiteral("系统消息"));
    Play();
    for (const SysMsgLabel& l : labels_) {
        EXPECT_EQ(l.tag, QStringLiteral("1"));
        EXPECT_EQ(l.caption, QStringLiteral("系统消息"));
        EXPECT_TRUE(l.visible);
    }
    // Label 0's predecessor (label 2) was idle: it enters at 800; each
    // next one 400 behind the end of the one before, then all move 3.
    EXPECT_EQ(labels_[0].left, 797);
    EXPECT_EQ(labels_[1].left, 800 + 100 + 400 - 3);
    EXPECT_EQ(labels_[2].left, 1300 + 100 + 400 - 3);
}

TEST_F(MainUtilitiesTest, ALabelLeavesWhenItsRightEndReaches200) {
    SysMsgList().Append(QStringLiteral("a"));
    SysMsgList().Append(QStringLiteral("b"));
    SysMsgList().Append(QStringLiteral("c"));
    Play();
    labels_[0].left = 101;  // right end 201: still moves
    labels_[1].left = 100;  // right end 200: leaves
    Play();
    EXPECT_EQ(labels_[0].left, 98);
    EXPECT_EQ(labels_[0].tag, QStringLiteral("1"));
    EXPECT_EQ(labels_[1].tag, QStringLiteral("0"));
    EXPECT_EQ(labels_[1].caption, QString());
    EXPECT_EQ(labels_[1].left, 800);
    EXPECT_FALSE(labels_[1].visible);
    // The next tick loads it with the next entry, cycling back to the first.
    Play();
    EXPECT_EQ(labels_[1].tag, QStringLiteral("1"));
    EXPECT_EQ(SysMsgList().shown, 1);
}

TEST_F(MainUtilitiesTest, NothingMovesWithoutMessagesOrBeforeTheMainWindowLoads) {
    labels_[1].caption = QStringLiteral("sysmsg");
    const SysMsgLabels before = labels_;
    Play(3);
    EXPECT_EQ(labels_[1].caption, before[1].caption);
    EXPECT_EQ(labels_[1].left, 800);
    SysMsgList().Append(QStringLiteral("a"));
    ProgramWindows().FormOpen.insert(QStringLiteral("frmmain"), false);
    Play(3);
    EXPECT_EQ(labels_[0].tag, QStringLiteral("0"));
    EXPECT_EQ(SysMsgList().shown, 0);
}

TEST_F(MainUtilitiesTest, HoverPanelEdges) {
    const QPoint origin(100, 50);
    const QRect popup(200, 200, 100, 100);   // widened on screen: 290..410 x 240..360
    const QRect anchor(10, 118, 60, 30);     // widened on screen: 100..180 x 158..208
    struct Case {
        QPoint cursor;
        bool on;
    };
    const Case cases[] = {
        {{100, 170}, true},   // the anchor's widened left edge counts
        {{180, 170}, true},   // and its right edge
        {{99, 170}, false},
        {{140, 158}, false},  // its top edge does not
        {{290, 300}, false},  // the popup's widened left edge does not count
        {{291, 300}, true},
        {{350, 359}, true},
        {{350, 360}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CursorOnPopupOrAnchor(c.cursor, origin, popup, anchor), c.on) << c.cursor.x() << "," << c.cursor.y();
}

TEST_F(MainUtilitiesTest, AWindowOverlappingLessThan150TwipsIsOutside) {
    const QRect main(1500, 1500, 15360, 10860);
    struct Case {
        QRect window;
        bool outside;
    };
    const Case cases[] = {
        {{1500 - 3000 + 100, 3000, 3000, 4000}, true},    // 100 twips over the left edge
        {{1500 - 3000 + 150, 3000, 3000, 4000}, false},   // 150
        {{1500 + 15360 - 150, 3000, 3000, 4000}, false},  // 150 over the right edge
        {{1500 + 15360 - 149, 3000, 3000, 4000}, true},
        {{3000, 1500 + 10860 - 100, 3000, 4000}, true},   // 100 over the bottom
        {{3000, 1500 - 4000 + 150, 3000, 4000}, false},   // 150 over the top
        {{3000, 3000, 3000, 4000}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckFormOutsideMain(c.window, main), c.outside) << c.window.x() << "," << c.window.y();
}

}  // namespace
}  // namespace korvath::test
