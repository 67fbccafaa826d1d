#pragma once

#include "client/ui/Picture.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QPointF>
#include <QSize>

namespace korvath::test {

// The window tests' one application object, on the offscreen platform. It is
// made before the first test and ends with the test run, before the
// program's exit handlers run.
QApplication& TestApp();

// Sends a mouse event at a widget position, as the window system would.
void SendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held);

// A picture of one colour.
Picture FilledPicture(QSize size, QColor colour);

}  // namespace korvath::test
