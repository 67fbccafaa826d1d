#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace korvath {

// One of the three labels of the main window's system-message line, in the
// main window's pixels. Its tag is "0" while it is idle, otherwise the
// number of the entry it shows.
struct SysMsgLabel {
    QString tag = QStringLiteral("0");
    QString caption;
    int left = 800;
    int width = 0;
    bool visible = false;
};

using SysMsgLabels = std::array<SysMsgLabel, 3>;

// One step of the line (each 70 ms tick): every idle label takes the next
// message and enters at 800 or 400 pixels behind the label before it; every
// busy label moves 3 pixels left and goes idle once its right end reaches
// 200. `textWidth` measures a caption as the label shows it. Nothing moves
// while the list is empty or the main window is not loaded.
void PlaySysMsg(SysMsgLabels& labels, const std::function<int(const QString&)>& textWidth);

// Whether a step of the line would move anything at all; when not, the
// labels need not even be looked at.
bool SysMsgLineMoves();

}  // namespace korvath
