#include "client/support/widgets/WindowDrag.h"

#include "client/support/ErrorLog.h"
#include "client/support/widgets/DragTracker.h"

#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

namespace korvath {
namespace {

constexpr int kLeftButton = 1;
constexpr int kObjectRequired = 424;

void StartMove(QWidget* widget, const QPointF& global, const QString& where) {
    if (!widget) {
        LogError(where, kObjectRequired, QStringLiteral("Object required"));
        return;
    }
    DragTracker::Of(widget).Press(global);
}

}  // namespace

void FormMove(QWidget* window, int button, int, float, float) {
    if (button != kLeftButton) return;
    StartMove(window, QCursor::pos(), QStringLiteral("FormMove  mod_function"));
}

void FormMove(QWidget* window, const QMouseEvent& press) {
    if (press.button() != Qt::LeftButton) return;
    StartMove(window, press.globalPosition(), QStringLiteral("FormMove  mod_function"));
}

void ObjMove(QObject* object, int button, int, float, float) {
    if (!object || button != kLeftButton) return;
    StartMove(qobject_cast<QWidget*>(object), QCursor::pos(), QStringLiteral("ObjMove  mod_function"));
}

}  // namespace korvath
