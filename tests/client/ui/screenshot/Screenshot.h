#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace korvath::test {

// Renders a widget off the screen, with its window shape, to
// "<ScreenshotFolder()>/<name>.png" so that anyone can look at what a window
// shows. Returns the file written, or an empty text when nothing could be.
// Controls on top of each other in the window fail the test that saves it
// (see LookCheck.h).
QString SaveScreenshot(QWidget& widget, const QString& name);

// The widget rendered off the screen as the screen shows it: what its
// window shape cuts away is see-through.
QImage ShapedShot(QWidget& widget);

// The folder the screenshots go to: "<build>/screenshots", or for an account
// that cannot write there "korvath-screenshots-<uid>" in the temporary folder.
QString ScreenshotFolder();

}  // namespace korvath::test
