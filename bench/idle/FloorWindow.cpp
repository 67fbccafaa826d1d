#include "FloorWindow.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

namespace idlebench {

int RunFloorWindow(int argc, char** argv, const QList<int>& intervalsMs) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(800, 600);
    window.show();
    std::vector<std::unique_ptr<QTimer>> timers;
    for (const int ms : intervalsMs) {
        timers.push_back(std::make_unique<QTimer>());
        QObject::connect(timers.back().get(), &QTimer::timeout, [] {});
        timers.back()->start(ms);
    }
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return app.exec();
}

}  // namespace idlebench
