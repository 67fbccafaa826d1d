#include "client/ui/clsAutoResize.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

class Box final : public LayoutObject {
public:
    Box(int32_t l, int32_t t, int32_t w, int32_t h) : left(l), top(t), width(w), height(h) {}
    int32_t Left() const override { return left; }
    int32_t Top() const override { return top; }
    int32_t Width() const override { return width; }
    int32_t Height() const override { return height; }
    void SetLeft(int32_t v) override { left = v; }
    void SetTop(int32_t v) override { top = v; }
    void SetWidth(int32_t v) override { width = v; }
    void SetHeight(int32_t v) override { height = v; }
    int32_t left, top, width, height;
};

TEST(AutoResize, KeepsTheRecordedDistances) {
    struct Case {
        int32_t type;
        int32_t recorded;
        Box reference;  // after the change
        Box expected;
    };
    // The control starts at left 780, top 500, 10 x 40, in an 800 x 600 reference at (0, 0).
    const Case cases[] = {
        {0, 20, Box(0, 0, 1000, 600), Box(980, 500, 10, 40)},
        {1, 100, Box(0, 0, 800, 700), Box(780, 600, 10, 40)},
        {2, 10, Box(0, 0, 1000, 600), Box(780, 500, 210, 40)},
        {2, 10, Box(0, 0, 790, 600), Box(780, 500, 10, 40)},  // width 0 or less: unchanged
        {3, 60, Box(0, 0, 800, 400), Box(780, 500, 10, 40)},  // 400 - 500 - 60: unchanged
        {4, 780, Box(-900, 0, 800, 600), Box(-120, 500, 10, 40)},
        {5, 500, Box(0, -500, 800, 600), Box(780, 0, 10, 40)},
        {9, 0, Box(5, 5, 5, 5), Box(780, 500, 10, 40)},
    };
    for (const Case& c : cases) {
        auto control = std::make_shared<Box>(780, 500, 10, 40);
        auto reference = std::make_shared<Box>(0, 0, 800, 600);
        clsAutoResize resize;
        resize.AddAssignment(control, reference, c.type);
        EXPECT_EQ(resize.Items().back().lValue, c.recorded) << "type " << c.type;
        *reference = c.reference;
        resize.RefreshPositions();
        EXPECT_EQ(control->left, c.expected.left) << "type " << c.type;
        EXPECT_EQ(control->top, c.expected.top) << "type " << c.type;
        EXPECT_EQ(control->width, c.expected.width) << "type " << c.type;
        EXPECT_EQ(control->height, c.expected.height) << "type " << c.type;
    }
}

}  // namespace
}  // namespace korvath
