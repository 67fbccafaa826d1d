#include "client/shellmain/FormOutsideMain.h"

namespace korvath {
namespace {

constexpr int kOverlapTwips = 150;

}  // namespace

bool CheckFormOutsideMain(QRect window, QRect mainWindow) {
    const int mainRight = mainWindow.x() + mainWindow.width();
    const int mainBottom = mainWindow.y() + mainWindow.height();
    return window.x() > mainRight - kOverlapTwips || window.y() > mainBottom - kOverlapTwips ||
           window.x() + window.width() < mainWindow.x() + kOverlapTwips ||
           window.y() + window.height() < mainWindow.y() + kOverlapTwips;
}

}  // namespace korvath
