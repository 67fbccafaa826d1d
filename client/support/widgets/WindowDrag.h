#pragma once

class QMouseEvent;
class QObject;
class QWidget;

namespace korvath {

// Lets the user drag a borderless window by any part of it: with the left
// button (1) the window system takes over and moves the window until release.
// Other buttons do nothing; the shift state and the position are not used.
void FormMove(QWidget* window, int button, int shift, float x, float y);

// The same for a mouse press on the window or one of its controls.
void FormMove(QWidget* window, const QMouseEvent& press);

// The same for a control: moves the window that holds it. Nothing happens for
// an absent object.
void ObjMove(QObject* object, int button, int shift, float x, float y);

}  // namespace korvath
