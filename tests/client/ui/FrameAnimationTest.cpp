#include "FakeListSurface.h"
#include "client/ui/ucAni.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

TEST(FrameAnimation, PlaysItsFramesOnceOrInALoop) {
    struct Case {
        bool loops;
        int ticks;
        std::vector<int> shown;
        int16_t index;
        bool running;
    };
    const Case cases[] = {
        {false, 5, {0, 1, 2}, 0, false},
        {true, 5, {0, 1, 2, 0, 1}, 2, true},
    };
    for (const Case& c : cases) {
        std::vector<Picture> frames{test::MakePicture(4, 4), test::MakePicture(5, 5), test::MakePicture(6, 6)};
        ucAni ani;
        std::vector<int> shown;
        ani.Show = [&](const Picture& frame) {
            shown.push_back(static_cast<int>(std::find(frames.begin(), frames.end(), frame) - frames.begin()));
        };
        ani.SetCount(3);
        for (int16_t i = 0; i < 3; ++i) ani.SetPic(i, frames[static_cast<size_t>(i)]);
        shown.clear();  // setting frame 0 showed it
        ani.SetLoops(c.loops);
        ani.SetInterval(100);
        ani.SetPlay(true);
        for (int t = 0; t < c.ticks && ani.TimerActive(); ++t) ani.TimerTick();
        EXPECT_EQ(shown, c.shown) << "loops " << c.loops;
        EXPECT_EQ(ani.CurrentFrame(), c.index) << "loops " << c.loops;
        EXPECT_EQ(ani.TimerActive(), c.running) << "loops " << c.loops;
        EXPECT_TRUE(ani.Play());
    }
}

TEST(FrameAnimation, StoppingResetsTheIndexAndEmptyFramesStillTakeATick) {
    ucAni ani;
    int shows = 0;
    ani.Show = [&shows](const Picture&) { ++shows; };
    ani.SetCount(3);
    ani.SetPic(1, test::MakePicture(4, 4));
    ani.SetPlay(true);
    EXPECT_FALSE(ani.TimerActive());  // interval 0: no ticks
    ani.SetInterval(50);
    ani.TimerTick();
    ani.TimerTick();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(ani.CurrentFrame(), 2);
    ani.SetPlay(false);
    EXPECT_EQ(ani.CurrentFrame(), 0);
    EXPECT_FALSE(ani.TimerActive());

    ani.SetCount(0);  // ignored
    EXPECT_EQ(ani.Count(), 3);
    ani.SetCount(1);
    EXPECT_EQ(ani.pic(1), nullptr);
    ani.SetPic(5, test::MakePicture(4, 4));
    EXPECT_EQ(ani.Count(), 1);
}

}  // namespace
}  // namespace korvath
