#include "LookCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace korvath::test {
namespace {

// Overlaps of at most this many pixels are the slack of a font's box, not
// something a user sees.
constexpr int kSliver = 3;
// A clickable control nearer than this to another one reads as part of it.
constexpr int kApart = 6;

// Controls laid over others on purpose, by the object name of the control or
// of one of its holders.
struct Overlay {
    const char* name;
    const char* why;
};
const std::vector<Overlay> kDeliberateOverlays = {
    {"picUserlist", "the login window's name list drops down flush under the name field it fills"},
};

bool IsClickable(const QWidget& widget) {
    return qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
           qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractScrollArea*>(&widget) ||
           widget.inherits("korvath::iButton") ||
           (widget.testAttribute(Qt::WA_SetCursor) && widget.cursor().shape() == Qt::PointingHandCursor);
}

bool IsControl(const QWidget& widget) {
    if (IsClickable(widget)) return true;
    const auto* label = qobject_cast<const QLabel*>(&widget);
    return label && !label->text().trimmed().isEmpty();
}

// What a control draws, in its own coordinates: the words of a label of
// plain words, the whole widget otherwise.
QRect DrawnRect(const QWidget& widget) {
    const auto* label = qobject_cast<const QLabel*>(&widget);
    if (!label || label->text().isEmpty() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return widget.rect();
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return label->fontMetrics().boundingRect(room, flags, label->text()) & label->rect();
}

// The part of `widget` the window shows, in the window's coordinates.
QRect ShownRect(const QWidget& widget, const QWidget& window) {
    QRect shown = DrawnRect(widget).translated(widget.mapTo(&window, QPoint(0, 0)));
    for (const QWidget* up = widget.parentWidget(); up && up != &window; up = up->parentWidget())
        shown &= QRect(up->mapTo(&window, QPoint(0, 0)), up->size());
    return shown & window.rect();
}

QString Name(const QWidget& widget) {
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty()) name += QLatin1Char(' ') + widget.objectName();
    if (const auto* label = qobject_cast<const QLabel*>(&widget); label && !label->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(label->text().simplified());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && !button->text().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(button->text());
    const QWidget* parent = widget.parentWidget();
    if (parent) {
        name += QStringLiteral(" in ") +
                (parent->objectName().isEmpty() ? QString::fromLatin1(parent->metaObject()->className()) : parent->objectName());
    }
    const QRect box(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
    return name + QStringLiteral(" at (%1,%2) %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
}

bool Deliberate(const QWidget& widget, const QWidget& window) {
    for (const QWidget* up = &widget; up && up != &window; up = up->parentWidget()) {
        for (const Overlay& overlay : kDeliberateOverlays)
            if (up->objectName() == QLatin1String(overlay.name)) return true;
    }
    return false;
}

// The child of `holder` that holds `widget` (or is it).
const QWidget* BranchOf(const QWidget& widget, const QWidget& holder) {
    const QWidget* branch = &widget;
    while (branch->parentWidget() != &holder) branch = branch->parentWidget();
    return branch;
}

const QWidget& CommonHolder(const QWidget& a, const QWidget& b) {
    const QWidget* holder = a.parentWidget();
    while (!holder->isAncestorOf(&b)) holder = holder->parentWidget();
    return *holder;
}

class Covers {
public:
    explicit Covers(const QWidget& window) : window_(window) {}

    // Whether `hidden`'s `area` (window coordinates) lies under a page or
    // pop-up that holds `other`, drawn over `hidden` and opaque there.
    bool Hides(const QWidget& other, const QWidget& hidden, const QRect& area) {
        const QWidget& holder = CommonHolder(other, hidden);
        const QWidget* top = BranchOf(other, holder);
        const QWidget* under = BranchOf(hidden, holder);
        const QObjectList& order = holder.children();
        if (top == &other || order.indexOf(top) < order.indexOf(under)) return false;
        const QImage& look = Look(*top);
        const QRect local = area.translated(-top->mapTo(&window_, QPoint(0, 0))) & look.rect();
        if (local.isEmpty()) return false;
        for (int y = local.top(); y <= local.bottom(); ++y)
            for (int x = local.left(); x <= local.right(); ++x)
                if (qAlpha(look.pixel(x, y)) < 255) return false;
        return true;
    }

private:
    const QImage& Look(const QWidget& page) {
        auto found = looks_.find(&page);
        if (found == looks_.end())
            found = looks_.insert(&page, const_cast<QWidget&>(page).grab().toImage().convertToFormat(QImage::Format_ARGB32));
        return *found;
    }

    const QWidget& window_;
    QHash<const QWidget*, QImage> looks_;
};

int Gap(const QRect& a, const QRect& b) {
    const int across = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
    const int down = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
    return std::max(across, down);
}

}  // namespace

QStringList OverlappingControls(const QWidget& window) {
    QList<const QWidget*> controls;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->isWindow() || !IsControl(*widget) || Deliberate(*widget, window))
            continue;
        // The parts of a control (a list's scroll bar) belong to it.
        bool inControl = false;
        for (const QWidget* up = widget->parentWidget(); up && up != &window; up = up->parentWidget())
            inControl = inControl || IsControl(*up);
        if (!inControl && !ShownRect(*widget, window).isEmpty()) controls << widget;
    }
    Covers covers(window);
    QStringList faults;
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QWidget& a = *controls[i];
            const QWidget& b = *controls[j];
            if (a.parentWidget() == b.parentWidget() || a.isAncestorOf(&b) || b.isAncestorOf(&a)) continue;
            const QRect shownA = ShownRect(a, window);
            const QRect shownB = ShownRect(b, window);
            const QRect both = shownA & shownB;
            const bool over = both.width() > kSliver && both.height() > kSliver;
            const bool near = !over && (IsClickable(a) || IsClickable(b)) && Gap(shownA, shownB) < kApart;
            if (!over && !near) continue;
            if (covers.Hides(a, b, over ? both : shownB) || covers.Hides(b, a, over ? both : shownA)) continue;
            faults << QStringLiteral("%1 and %2 %3").arg(Name(a), Name(b), over ? QStringLiteral("overlap") : QStringLiteral("touch"));
        }
    }
    return faults;
}

}  // namespace korvath::test
