#include "client/support/widgets/WindowDrag.h"

#include "client/support/ErrorLog.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace korvath {
namespace {

constexpr int kLeftButton = 1;
constexpr int kObjectRequired = 424;

void StartMove(QWidget* widget, const QString& where) {
    QWindow* handle = widget ? widget->window()->windowHandle() : nullptr;
    if (!handle) {
        LogError(where, kObjectRequired, QStringLiteral("Object required"));
        return;
    }
    handle->startSystemMove();
}

}  // namespace

void FormMove(QWidget* window, int button, int, float, float) {
    if (button != kLeftButton) return;
    StartMove(window, QStringLiteral("FormMove  mod_function"));
}

void FormMove(QWidget* window, const QMouseEvent& press) {
    const int button = press.button() == Qt::LeftButton ? 1 : press.button() == Qt::RightButton ? 2 : 4;
    FormMove(window, button, 0, static_cast<float>(press.position().x()), static_cast<float>(press.position().y()));
}

void ObjMove(QObject* object, int button, int, float, float) {
    if (!object || button != kLeftButton) return;
    StartMove(qobject_cast<QWidget*>(object), QStringLiteral("ObjMove  mod_function"));
}

}  // namespace korvath
