#include "client/settings/KeyCapture.h"

#include "client/support/KeyNames.h"

namespace korvath {
namespace {

constexpr int kBackspace = 8;
constexpr int kTab = 9;

}  // namespace

void KeyBoxChange(KeyBox& box) { box.text = box.text.toUpper(); }

void KeyBoxKeyDown(KeyBox& box, int virtualKey) {
    if (KeyCodeFilter(virtualKey)) return;
    box.text = KeyCode2String(virtualKey);
    KeyBoxChange(box);
    box.tag = virtualKey == kBackspace ? QStringLiteral("0") : QString::number(virtualKey);
}

bool KeyBoxKeyPress(KeyBox& box, int ascii) {
    if (KeyAsciiFilter(ascii)) return false;
    box.text.clear();
    return true;
}

void KeyBoxPackLostFocus(KeyBox& box, bool byTab) {
    if (!byTab) return;
    box.text = QStringLiteral("Tab");
    KeyBoxChange(box);
    box.tag = QString::number(kTab);
}

}  // namespace korvath
