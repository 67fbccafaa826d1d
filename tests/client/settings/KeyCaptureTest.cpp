/*
 * Checks how a key box turns key strokes into a shown name and a stored key code. Press plays the
 * part of the text box and calls the handlers in the order a real stroke would: key down, key
 * press, the box's own edit, then change. The tag holds the code and is what counts; the text is
 * only for the eye.
 */
#include "client/settings/KeyCapture.h"

#include <gtest/gtest.h>

namespace {

using korvath::KeyBox;

// One key as a box sees it: key down, then the character it types (0 for
// none), which the box's own editing inserts into what is left.
void Press(KeyBox& box, int virtualKey, int ascii) {
    korvath::KeyBoxKeyDown(box, virtualKey);
    if (ascii == 0) return;
    // A false result means the handler has swallowed the character, so nothing is inserted and no
    // change follows.
    if (!korvath::KeyBoxKeyPress(box, ascii)) return;
    if (ascii == 8) {
        box.text.chop(1);
    } else {
        box.text += QChar(ascii);
    }
    korvath::KeyBoxChange(box);
}

struct CaptureCase {
    const char* name;
    std::vector<std::pair<int, int>> keys;  // virtual key, character
    QString text;
    QString tag;
};

TEST(KeyCapture, EachKeyLeavesItsNameAndCode) {
    const QString before = QStringLiteral("Q");
    // Each box starts as Q with code 81, so a key that must be ignored shows by leaving both
    // untouched. Keypad 7 ends as a plain "7", yet its tag 103 still tells it from the digit in
    // the top row. Code 92 shows a backslash because that is the character with this number.
    const std::vector<CaptureCase> cases = {
        {"letter", {{65, 'a'}}, QStringLiteral("A"), QStringLiteral("65")},
        {"shift then letter", {{16, 0}, {65, 'A'}}, QStringLiteral("A"), QStringLiteral("65")},
        {"shift alone", {{16, 0}}, QStringLiteral("SHIFT"), QStringLiteral("16")},
        {"escape", {{27, 27}}, QStringLiteral("ESC"), QStringLiteral("27")},
        {"backspace clears", {{8, 8}}, QString(), QStringLiteral("0")},
        {"F12", {{123, 0}}, QStringLiteral("F12"), QStringLiteral("123")},
        {"left arrow", {{37, 0}}, QStringLiteral("←"), QStringLiteral("37")},
        {"keypad 7", {{103, '7'}}, QStringLiteral("7"), QStringLiteral("103")},
        {"right Windows key", {{92, 0}}, QStringLiteral("\\"), QStringLiteral("92")},
        {"left Windows key", {{91, 0}}, before, QStringLiteral("81")},
        {"application key", {{93, 0}}, before, QStringLiteral("81")},
        {"input method key", {{229, 0}}, before, QStringLiteral("81")},
    };
    for (const CaptureCase& c : cases) {
        KeyBox box{before, QStringLiteral("81")};
        for (const auto& [key, ascii] : c.keys) Press(box, key, ascii);
        EXPECT_EQ(box.text, c.text) << c.name;
        EXPECT_EQ(box.tag, c.tag) << c.name;
    }
}

TEST(KeyCapture, KeypadNameShowsOnKeyDownBeforeTheDigitReplacesIt) {
    KeyBox box;
    korvath::KeyBoxKeyDown(box, 103);
    EXPECT_EQ(box.text, QStringLiteral("小键盘7"));
    EXPECT_EQ(box.tag, QStringLiteral("103"));
}

// Tab moves the focus away, so the slot records it, as code 9, when the focus is lost. Losing
// focus to a click must keep the old key.
TEST(KeyCapture, ItemSlotRecordsTabOnlyWhenTabMovedTheFocus) {
    KeyBox byTab{QStringLiteral("7"), QStringLiteral("103")};
    korvath::KeyBoxPackLostFocus(byTab, true);
    EXPECT_EQ(byTab.text, QStringLiteral("TAB"));
    EXPECT_EQ(byTab.tag, QStringLiteral("9"));

    KeyBox byClick{QStringLiteral("7"), QStringLiteral("103")};
    korvath::KeyBoxPackLostFocus(byClick, false);
    EXPECT_EQ(byClick.text, QStringLiteral("7"));
    EXPECT_EQ(byClick.tag, QStringLiteral("103"));
}

}  // namespace
