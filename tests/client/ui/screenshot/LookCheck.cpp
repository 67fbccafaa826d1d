#include "LookCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <vector>

namespace korvath::test {
namespace {

// Controls laid over others on purpose, by object name: the first lies on
// the second.
struct Overlay {
    const char* over;
    const char* under;
};
const std::vector<Overlay> kDeliberateOverlays = {};

bool IsControl(const QWidget& widget) {
    if (qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
        qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractScrollArea*>(&widget) ||
        widget.inherits("korvath::iButton"))
        return true;
    if (const auto* label = qobject_cast<const QLabel*>(&widget); label && !label->text().trimmed().isEmpty()) return true;
    return widget.testAttribute(Qt::WA_SetCursor) && widget.cursor().shape() == Qt::PointingHandCursor;
}

// The part of `widget` the window shows, in the window's coordinates.
QRect ShownRect(const QWidget& widget, const QWidget& window) {
    QRect shown(widget.mapTo(&window, QPoint(0, 0)), widget.size());
    for (const QWidget* up = widget.parentWidget(); up && up != &window; up = up->parentWidget())
        shown &= QRect(up->mapTo(&window, QPoint(0, 0)), up->size());
    return shown & window.rect();
}

QString Name(const QWidget& widget) {
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty()) name += QLatin1Char(' ') + widget.objectName();
    if (const auto* label = qobject_cast<const QLabel*>(&widget); label && !label->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text());
    const QWidget* parent = widget.parentWidget();
    if (parent) {
        name += QStringLiteral(" in ") +
                (parent->objectName().isEmpty() ? QString::fromLatin1(parent->metaObject()->className()) : parent->objectName());
    }
    return name;
}

bool Deliberate(const QWidget& a, const QWidget& b) {
    for (const Overlay& overlay : kDeliberateOverlays) {
        const QString over = QLatin1String(overlay.over);
        const QString under = QLatin1String(overlay.under);
        if ((a.objectName() == over && b.objectName() == under) || (b.objectName() == over && a.objectName() == under))
            return true;
    }
    return false;
}

}  // namespace

QStringList OverlappingControls(const QWidget& window) {
    QList<const QWidget*> controls;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->isWindow() || !IsControl(*widget)) continue;
        // The parts of a control (a list's scroll bar) belong to it.
        bool inControl = false;
        for (const QWidget* up = widget->parentWidget(); up && up != &window; up = up->parentWidget())
            inControl = inControl || IsControl(*up);
        if (!inControl && !ShownRect(*widget, window).isEmpty()) controls << widget;
    }
    QStringList faults;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget& a = *controls[i];
            const QWidget& b = *controls[j];
            if (a.isAncestorOf(&b) || b.isAncestorOf(&a) || Deliberate(a, b)) continue;
            const QRect both = ShownRect(a, window) & ShownRect(b, window);
            if (both.isEmpty()) continue;
            faults << QStringLiteral("%1 and %2 overlap at (%3,%4) %5x%6")
                          .arg(Name(a), Name(b))
                          .arg(both.x())
                          .arg(both.y())
                          .arg(both.width())
                          .arg(both.height());
        }
    }
    return faults;
}

}  // namespace korvath::test
