#pragma once

#include <QApplication>

namespace korvath::test {

// The window tests' one application object, on the offscreen platform. It is
// made before the first test and ends with the test run, before the
// program's exit handlers run.
QApplication& TestApp();

}  // namespace korvath::test
