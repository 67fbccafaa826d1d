#include "platform/keys/VirtualKey.h"

#include <gtest/gtest.h>

namespace {

TEST(VirtualKey, QtKeysMapToWindowsCodes) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int code;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, 65},          {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_0, Qt::NoModifier, 48},          {Qt::Key_7, Qt::KeypadModifier, 103},
        {Qt::Key_0, Qt::KeypadModifier, 96},      {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Asterisk, Qt::NoModifier, 56},   {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Minus, Qt::NoModifier, 189},     {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_Period, Qt::KeypadModifier, 110}, {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, 123},       {Qt::Key_Tab, Qt::NoModifier, 9},
        {Qt::Key_Escape, Qt::NoModifier, 27},     {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Home, Qt::KeypadModifier, 36},   {Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {Qt::Key_BraceLeft, Qt::ShiftModifier, 219}, {Qt::Key_QuoteLeft, Qt::NoModifier, 192},
        {Qt::Key_Meta, Qt::NoModifier, 91},       {Qt::Key_Menu, Qt::NoModifier, 93},
        {Qt::Key_Control, Qt::ControlModifier, 17}, {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::VirtualKeyFromQt(c.qtKey, c.modifiers), c.code) << std::hex << c.qtKey;
}

}  // namespace
