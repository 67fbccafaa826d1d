#include "TestApp.h"

#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace korvath::test {
namespace {

std::unique_ptr<QApplication>& App() {
    static std::unique_ptr<QApplication> app;
    return app;
}

class AppEnvironment final : public ::testing::Environment {
public:
    // Before any fixture makes its windows.
    void SetUp() override { TestApp(); }
    void TearDown() override { App().reset(); }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "client_ui_widgets_tests";
    static char* argv[] = {name, nullptr};
    if (!App()) App() = std::make_unique<QApplication>(argc, argv);
    return *App();
}

void SendMouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
}

Picture FilledPicture(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return std::make_shared<const QImage>(std::move(image));
}

}  // namespace korvath::test
