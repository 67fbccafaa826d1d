/*
 * Turns a label's left-button and mouse-move events into signals.
 */
#include "client/game/hostteam/ClickLabel.h"

#include <QMouseEvent>

namespace korvath {

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    // Without tracking, Qt sends move events only while a button is held, and plain hovering would
    // emit nothing.
    setMouseTracking(true);
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void ClickLabel::mouseMoveEvent(QMouseEvent*) { emit hovered(); }

}  // namespace korvath
