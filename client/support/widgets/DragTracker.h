#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>

class QWidget;

namespace korvath {

// The drag of one borderless window, from a left press to the release,
// wherever the release happens. Nothing moves until the mouse has moved past
// the system's start distance with the button held, so a click on a control
// that passes its press on to the window stays a click. A top-level window is
// then handed to the window manager's move where it offers one; otherwise,
// and always for a window inside another, the window follows the mouse itself
// while the button is held.
class DragTracker final : public QObject {
    Q_OBJECT

public:
    // The tracker of `window`, made as its child on first use.
    static DragTracker& Of(QWidget* window);

    // A left press at `global` (screen coordinates).
    void Press(const QPointF& global);
    // From the press to the release.
    bool Armed() const { return phase_ != Phase::Idle; }

signals:
    // The button was released after a press, or the window manager's move ended.
    void Finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Phase { Idle, Pressed, Following, SystemMove };

    explicit DragTracker(QWidget* window);
    // True when the event is the drag's own and should go no further.
    bool Moved(const QPointF& global, Qt::MouseButtons held);
    void Stop();

    QWidget* window_;
    Phase phase_ = Phase::Idle;
    QPointF pressGlobal_;
    QPoint pressPlace_;
};

}  // namespace korvath
