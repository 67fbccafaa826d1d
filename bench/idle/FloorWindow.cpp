/*
 * Shows a window, starts one repeating timer per given interval and stays in the event loop. The
 * timers do nothing, except that the first whose interval equals the drawing interval steps a
 * coloured square. The ready word is printed from inside that loop, after the timers have started.
 */
#include "FloorWindow.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

namespace idlebench {
namespace {

// A square of one colour, another at each step: a frame of a turning picture
// that differs from the last in every pixel.
class ChangingSquare final : public QWidget {
public:
    explicit ChangingSquare(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    void Step() {
        frame_ = (frame_ + 1) % kFrames;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Hue moves 10 degrees a frame: frame 35 gives 350, then it wraps to 0. The fill must
        // cover the whole rectangle, as Qt does not clear an opaque widget first.
        painter.fillRect(rect(), QColor::fromHsv(frame_ * 360 / kFrames, 200, 200));
    }

private:
    static constexpr int kFrames = 36;
    int frame_ = 0;
};

}  // namespace

int RunFloorWindow(int argc, char** argv, const QList<int>& intervalsMs, int drawEveryMs) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(800, 600);
    // Where the main window shows its logo.
    auto* square = new ChangingSquare(&window);
    square->setGeometry(465, 48, 40, 40);
    square->setVisible(drawEveryMs > 0);
    window.show();
    std::vector<std::unique_ptr<QTimer>> timers;
    bool drawing = false;
    for (const int ms : intervalsMs) {
        timers.push_back(std::make_unique<QTimer>());
        // With intervals 70 and 70, only the first timer draws.
        if (ms == drawEveryMs && !drawing) {
            QObject::connect(timers.back().get(), &QTimer::timeout, square, &ChangingSquare::Step);
            drawing = true;
        } else {
            QObject::connect(timers.back().get(), &QTimer::timeout, [] {});
        }
        timers.back()->start(ms);
    }
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        // Output sent to a file is buffered, so without this the waiting parent would not see the
        // word.
        std::fflush(stdout);
    });
    return app.exec();
}

}  // namespace idlebench
