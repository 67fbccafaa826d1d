#pragma once

class QMouseEvent;
class QObject;
class QWidget;

namespace korvath {

// Lets the user drag a borderless window by any part of it: a left press
// (button 1) arms the drag, and from the first move past the start distance
// the window follows the mouse until the button is released (see
// DragTracker). Other buttons do nothing; the shift state and the position
// are not used: the drag starts where the mouse is.
void FormMove(QWidget* window, int button, int shift, float x, float y);

// The same for a mouse press on the window or one of its controls; the drag
// starts at the press.
void FormMove(QWidget* window, const QMouseEvent& press);

// The same for a control: moves the control within its parent. Nothing
// happens for an absent object.
void ObjMove(QObject* object, int button, int shift, float x, float y);

}  // namespace korvath
