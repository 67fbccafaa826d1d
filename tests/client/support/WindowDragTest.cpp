#include "client/support/ErrorLog.h"
#include "client/support/widgets/DragTracker.h"
#include "client/support/widgets/WindowDrag.h"
#include "WindowTestApp.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QApplication& App() { return korvath::test::WindowTestApp(); }

// A borderless window as the client's: a press on it or on a control that
// passes it on arms the drag; a label in it counts its clicks (the release).
class Window : public QWidget {
public:
    explicit Window(QWidget* parent = nullptr) : QWidget(parent), label(new QLabel(this)) {
        setGeometry(40, 50, 300, 200);
        label->setGeometry(10, 10, 50, 20);
        label->installEventFilter(this);
    }
    QLabel* label;
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override { korvath::FormMove(this, *event); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) ++clicks;
        return false;
    }
};

enum Kind { Press, Move, Release };
struct Step {
    Kind kind;
    QPoint global;
    Qt::MouseButton button;
    Qt::MouseButtons held;
};

void Send(QWidget* at, const Step& step) {
    static const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease};
    const QPointF local = at->mapFromGlobal(QPointF(step.global));
    QMouseEvent event(types[step.kind], local, QPointF(step.global), step.button, step.held, Qt::NoModifier);
    QApplication::sendEvent(at, &event);
}

constexpr Qt::MouseButton L = Qt::LeftButton;
constexpr Qt::MouseButton N = Qt::NoButton;

TEST(WindowDrag, TheWindowFollowsOnlyFromPressPastTheStartDistanceToTheRelease) {
    App();
    const int far = QApplication::startDragDistance() + 20;
    const QPoint at(100, 100);
    const QPoint there = at + QPoint(far, 0);
    const struct {
        const char* name;
        bool onLabel;  // the steps go to the label, which passes press and moves on
        QList<Step> steps;
        QPoint moved;  // by how much the window moved
        int clicks;
    } cases[] = {
        {"press, move, release", false, {{Press, at, L, L}, {Move, there, N, L}, {Release, there, L, N}}, {far, 0}, 0},
        {"the same from a control", true, {{Press, at, L, L}, {Move, there, N, L}, {Release, there, L, N}}, {far, 0}, 0},
        {"moves without a button", false, {{Move, at, N, N}, {Move, there, N, N}}, {0, 0}, 0},
        {"a click on a control stays a click", true, {{Press, at, L, L}, {Move, at + QPoint(1, 1), N, L}, {Release, at, L, N}}, {0, 0}, 1},
        {"the right button", false, {{Press, at, Qt::RightButton, Qt::RightButton}, {Move, there, N, Qt::RightButton}}, {0, 0}, 0},
        // The release went elsewhere (the window system kept it): the next
        // move, even one that still claims the button, does not drag.
        {"after the release", false,
         {{Press, at, L, L}, {Move, there, N, L}, {Release, there, L, N}, {Move, there + QPoint(far, far), N, L}},
         {far, 0}, 0},
        {"a move that lost the button ends the drag", false,
         {{Press, at, L, L}, {Move, there, N, N}, {Move, there + QPoint(far, 0), N, L}}, {0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool inside : {false, true}) {
            SCOPED_TRACE(inside ? "inside a parent" : "top-level");
            QWidget parent;
            parent.setGeometry(0, 0, 800, 600);
            Window window(inside ? &parent : nullptr);
            const QPoint before = window.pos();
            for (const Step& step : c.steps) Send(c.onLabel ? static_cast<QWidget*>(window.label) : &window, step);
            EXPECT_EQ(window.pos() - before, c.moved);
            EXPECT_EQ(parent.pos(), QPoint(0, 0));
            EXPECT_EQ(window.clicks, c.clicks);
        }
    }
}

TEST(WindowDrag, AbsentObjectsAreIgnoredAndFormMoveWithoutEventStartsAtTheMouse) {
    App();
    QStringList log;
    korvath::SetLogSink([&log](const QString& line) { log << line; });
    korvath::ObjMove(nullptr, 1, 0, 1.f, 1.f);
    korvath::FormMove(nullptr, 1, 0, 1.f, 1.f);
    EXPECT_EQ(log.size(), 1) << "FormMove logs the missing window; ObjMove says nothing";
    korvath::SetLogSink(nullptr);

    Window window;
    korvath::FormMove(&window, 2, 0, 1.f, 1.f);
    EXPECT_FALSE(korvath::DragTracker::Of(&window).Armed());
    korvath::FormMove(&window, 1, 0, 1.f, 1.f);
    EXPECT_TRUE(korvath::DragTracker::Of(&window).Armed());
    Send(&window, {Release, QCursor::pos(), L, N});
    EXPECT_FALSE(korvath::DragTracker::Of(&window).Armed());
}

}  // namespace
