#pragma once

#include "client/ui/Picture.h"

#include "WindowTestApp.h"

#include <QWidget>
#include <QColor>
#include <QEvent>
#include <QPointF>
#include <QSize>

namespace korvath::test {

// Sends a mouse event at a widget position, as the window system would.
void SendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held);

// A picture of one colour.
Picture FilledPicture(QSize size, QColor colour);

}  // namespace korvath::test
