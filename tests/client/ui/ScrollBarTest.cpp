#include "client/ui/ucBar.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

// A bar whose thumb travels exactly 100 pixels: arrows 16 high, a 10-pixel
// thumb, a track of 114 (the arrows overlap it by two pixels each).
ucBar MakeBar() {
    ucBar bar;
    bar.Init(nullptr, nullptr, nullptr, nullptr, 14, 114, 12, 10, 16, 16, 16, 16);
    return bar;
}

TEST(ScrollBar, InitLaysOutTheImagesAndTheDefaults) {
    const ucBar bar = MakeBar();
    EXPECT_EQ(bar.Width(), 16);
    EXPECT_EQ(bar.Height(), 142);
    EXPECT_EQ(bar.imgGround.rect, QRectF(1, 14, 14, 114));
    EXPECT_EQ(bar.ImgBar.rect, QRectF(2, 16, 12, 10));
    EXPECT_EQ(bar.imgDown.rect, QRectF(0, 126, 16, 16));
    EXPECT_EQ(bar.Max(), 32767);
    EXPECT_EQ(bar.stepInt(), 1000);
}

TEST(ScrollBar, ValuesAreKeptWithinTheRange) {
    struct Case {
        float max, set, expected;
        bool changed;
    };
    const Case cases[] = {
        {32767, 40000, 32767, true},
        {32767, -5, 0, false},
        {100, 50, 50, true},
        {100, 0, 0, false},
    };
    for (const Case& c : cases) {
        ucBar bar = MakeBar();
        bar.SetMax(c.max);
        int changed = 0;
        bar.Changed = [&changed] { ++changed; };
        bar.SetValue(c.set);
        EXPECT_EQ(bar.Value(), c.expected) << c.set;
        EXPECT_EQ(bar.ValueInt(), static_cast<int16_t>(c.expected)) << c.set;
        EXPECT_EQ(changed == 1, c.changed) << c.set;
    }
}

TEST(ScrollBar, MaxCutsTheValueAndIgnoresNonPositiveRanges) {
    ucBar bar = MakeBar();
    bar.SetMax(1000);
    bar.SetValue(500);
    bar.SetMax(100);
    EXPECT_EQ(bar.Value(), 100);
    bar.SetMax(0);
    EXPECT_EQ(bar.Max(), 100);
    EXPECT_EQ(bar.Value(), 100);
}

TEST(ScrollBar, AThumbPlacedWithoutARangeSitsAtTheUpArrow) {
    ucBar bar;  // never initialised: Max is 0
    bar.imgUp.rect = QRectF(0, 0, 16, 16);
    bar.ImgBar.rect = QRectF(2, 40, 12, 10);
    bar.SetHeight(140);
    EXPECT_EQ(bar.ImgBar.rect.top(), 16);
    bar.SetMax(0);
    EXPECT_EQ(bar.ImgBar.rect.top(), 16);
    bar.SetValue(5);  // a value without a range gives the default range
    EXPECT_EQ(bar.Max(), 32767);
    EXPECT_EQ(bar.Value(), 0);
}

TEST(ScrollBar, AnArrowHeldStepsAtThePressAndThenEveryFiftyMs) {
    ucBar bar = MakeBar();
    bar.SetMax(100000);  // 1000 a pixel
    const double restingTop = bar.imgDown.rect.top();
    bar.PressDown();
    EXPECT_EQ(bar.imgDown.rect.top(), restingTop + 1);
    EXPECT_FLOAT_EQ(bar.Value(), 1000);
    EXPECT_TRUE(bar.TimerRunning());
    for (int ms = ucBar::kRepeatMs; ms < 1000; ms += ucBar::kRepeatMs) bar.TimerTick();
    bar.ReleaseDown();
    EXPECT_EQ(bar.imgDown.rect.top(), restingTop);
    EXPECT_FLOAT_EQ(bar.Value(), 20000);
    EXPECT_EQ(bar.ImgBar.rect.top(), 16 + 20);
    EXPECT_FALSE(bar.TimerRunning());

    // The arrow's sink while held does not carry the value past Max once it rises.
    bar.SetValue(99000);
    bar.PressDown();
    bar.TimerTick();
    bar.TimerTick();
    bar.ReleaseDown();
    EXPECT_FLOAT_EQ(bar.Value(), 100000);
    bar.PressUp();
    bar.ReleaseUp();
    EXPECT_FLOAT_EQ(bar.Value(), 99000);
}

TEST(ScrollBar, TrackClicksAndDragsCentreTheThumbBetweenTheArrows) {
    struct Case {
        float yInTrack, top;
    };
    // The track starts at 14; the thumb is 10 high and runs from 16 to 116.
    for (const Case& c : {Case{50, 59}, Case{0, 16}, Case{200, 116}}) {
        ucBar bar = MakeBar();
        bar.SetMax(100);
        bar.PressGround(c.yInTrack);
        EXPECT_EQ(bar.ImgBar.rect.top(), c.top) << c.yInTrack;
    }
    ucBar bar = MakeBar();
    bar.SetMax(100);
    int changed = 0;
    bar.Changed = [&changed] { ++changed; };
    bar.MoveBar(30);  // not held: nothing
    bar.PressBar();
    bar.MoveBar(30);  // the thumb's middle follows the pointer: 16 + 30 - 5
    bar.ReleaseBar();
    EXPECT_EQ(bar.ImgBar.rect.top(), 41);
    EXPECT_EQ(bar.Value(), 25);
    EXPECT_EQ(changed, 1);
}

}  // namespace
}  // namespace korvath
