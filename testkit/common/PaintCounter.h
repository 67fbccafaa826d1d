#pragma once

// Counts the paint events of the widgets it is installed on, so that a test
// or a benchmark can tell that a pass painted as often as it should.

#include <QEvent>
#include <QObject>

namespace testkit {

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

}  // namespace testkit
