#pragma once

#include <QApplication>

namespace korvath::test {

// The window tests' one application object, on the offscreen platform. It is
// made before the first test of a program that links this library and ends
// with the test run, before the program's exit handlers run. Closing the last
// window does not quit it: tests close windows as the user does.
QApplication& WindowTestApp();

}  // namespace korvath::test
