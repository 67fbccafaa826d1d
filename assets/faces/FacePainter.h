#pragma once

#include <QImage>
#include <QList>

// The project's own smileys: face n (1 to 79) as a round face whose colour,
// eyes, mouth and extra follow from n, so that every face looks different.
// `frame` 0 to 3 animates it: a blink and a small bounce.
QImage PaintFace(int n, int size, int frame);

// The frames of face n's animation, `size` pixels a side.
QList<QImage> FaceFrames(int n, int size);
