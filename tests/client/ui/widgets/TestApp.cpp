/*
 * Gives widget tests their input: mouse events delivered before SendMouse returns, with the global
 * position worked out from the widget's own, and shared read-only pictures of one colour.
 */
#include "TestApp.h"

#include <QImage>
#include <QMouseEvent>
#include <QWidget>

namespace korvath::test {

void SendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

Picture FilledPicture(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return std::make_shared<const QImage>(std::move(image));
}

}  // namespace korvath::test
