#include "LookCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRegion>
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

// Controls laid over others on purpose: a control named `over` (by its own
// object name or one of its holders') on one named `under`, or on any other
// control when `under` is empty.
struct Overlay {
    const char* over;
    const char* under;
    const char* why;
};
const std::vector<Overlay> kDeliberateOverlays = {
    {"picUserlist", "", "the login window's name list drops down flush under the name field it fills"},
    {"picSelect2", "",
     "the host settings' map list drops down flush under the map field and its button, over the fields below while "
     "open"},
    {"iButTitle", "iButTitle", "the main window's five tabs are one strip whose plates overlap at their rounded edges"},
    {"frmweb", "iButImp",
     "the web popup opens where its page asks, over the main window, whose shop button at the window's edge then shows "
     "beside the popup's close button"},
    {"imgTakeHead", "imgHead", "the main window's change-head caption lies on the foot of the head picture it changes"},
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

bool Named(const QWidget& widget, const QWidget& window, const char* name) {
    for (const QWidget* up = &widget; up && up != &window; up = up->parentWidget())
        if (up->objectName() == QLatin1String(name)) return true;
    return false;
}

bool Deliberate(const QWidget& a, const QWidget& b, const QWidget& window) {
    const auto laid = [&window](const QWidget& over, const QWidget& under, const Overlay& overlay) {
        return Named(over, window, overlay.over) && (!*overlay.under || Named(under, window, overlay.under));
    };
    return std::any_of(kDeliberateOverlays.begin(), kDeliberateOverlays.end(),
                       [&](const Overlay& overlay) { return laid(a, b, overlay) || laid(b, a, overlay); });
}

int Gap(const QRect& a, const QRect& b) {
    const int across = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
    const int down = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
    return std::max(across, down);
}

// The window's widgets in the order the screen paints them, each with what
// it paints itself, so that what hides a control is judged from the screen:
// a holder that paints nothing hides nothing, whatever a picture of it alone
// would show.
class Screen {
public:
    struct Layer {
        const QWidget* widget;
        QPoint place;     // in the window
        QRect clip;       // the part of it its holders let show, in the window
        bool control;     // a control (the window itself is none)
        bool partOfOne;   // held by a control, as a list's scroll bar
        size_t end;       // the first layer past the ones it holds
    };

    explicit Screen(const QWidget& window) { Add(window, window, window.rect(), false); }

    const std::vector<Layer>& Layers() const { return layers_; }

    // Whether `area` (window coordinates) of the layer at `index` is all under
    // what is painted after it by something that is no control: a page or
    // pop-up drawn over it, opaque there. A control over another hides it
    // only by overlapping it, which is the fault looked for.
    bool Hidden(size_t index, const QRect& area) { return Seen(index, area).isEmpty(); }

    // The part of `area` of the layer at `index` that nothing of that kind
    // hides.
    QRegion Seen(size_t index, const QRect& area) {
        if (area.isEmpty()) return QRegion();
        const auto at = [&area](int x, int y) {
            return static_cast<size_t>(y - area.top()) * static_cast<size_t>(area.width()) +
                   static_cast<size_t>(x - area.left());
        };
        std::vector<bool> covered(static_cast<size_t>(area.width()) * static_cast<size_t>(area.height()));
        for (size_t above = layers_[index].end; above < layers_.size(); ++above) {
            const Layer& layer = layers_[above];
            const QRect part = layer.clip & area;
            if (layer.control || layer.partOfOne || part.isEmpty()) continue;
            const QImage& look = Look(above);
            for (int y = part.top(); y <= part.bottom(); ++y)
                for (int x = part.left(); x <= part.right(); ++x)
                    if (qAlpha(look.pixel(QPoint(x, y) - layer.place)) == 255) covered[at(x, y)] = true;
        }
        QRegion seen;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (covered[at(x, y)]) continue;
                const int from = x;
                while (x < area.right() && !covered[at(x + 1, y)]) ++x;
                seen += QRect(from, y, x - from + 1, 1);
            }
        }
        return seen;
    }

private:
    void Add(const QWidget& widget, const QWidget& window, const QRect& clip, bool partOfOne) {
        const size_t index = layers_.size();
        const bool control = &widget != &window && IsControl(widget);
        layers_.push_back({&widget, widget.mapTo(&window, QPoint(0, 0)), clip, control, partOfOne, 0});
        for (const QObject* object : widget.children()) {
            const auto* child = qobject_cast<const QWidget*>(object);
            if (!child || child->isWindow() || child->isHidden()) continue;
            const QRect box(child->mapTo(&window, QPoint(0, 0)), child->size());
            Add(*child, window, clip & box, partOfOne || control);
        }
        layers_[index].end = layers_.size();
    }

    // What the widget paints itself, as on the screen: its own background
    // only when it fills one, none of its children.
    const QImage& Look(size_t index) {
        auto found = looks_.find(index);
        if (found == looks_.end()) {
            QWidget& widget = const_cast<QWidget&>(*layers_[index].widget);
            QImage look(widget.size(), QImage::Format_ARGB32_Premultiplied);
            look.fill(Qt::transparent);
            widget.render(&look, QPoint(), QRegion(), QWidget::RenderFlags());
            found = looks_.insert(index, look);
        }
        return *found;
    }

    std::vector<Layer> layers_;
    QHash<size_t, QImage> looks_;
};

}  // namespace

QStringList OverlappingControls(const QWidget& window) {
    Screen screen(window);
    const std::vector<Screen::Layer>& layers = screen.Layers();
    struct Control {
        size_t layer;
        QRect shown;  // what it draws that its holders let show, in the window
    };
    std::vector<Control> controls;
    for (size_t i = 0; i < layers.size(); ++i) {
        const Screen::Layer& layer = layers[i];
        // The parts of a control (a list's scroll bar) belong to it.
        if (!layer.control || layer.partOfOne) continue;
        const QRect shown = DrawnRect(*layer.widget).translated(layer.place) & layer.clip;
        if (!shown.isEmpty()) controls.push_back({i, shown});
    }
    QStringList faults;
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Control& a = controls[i];
            const Control& b = controls[j];
            const QWidget& widgetA = *layers[a.layer].widget;
            const QWidget& widgetB = *layers[b.layer].widget;
            const QRect both = a.shown & b.shown;
            const bool over = both.width() > kSliver && both.height() > kSliver;
            // Controls of one holder are set close on purpose (a caption over
            // its field, a row of buttons); only on top of each other they
            // are wrong.
            const bool near = !over && widgetA.parentWidget() != widgetB.parentWidget() &&
                              (IsClickable(widgetA) || IsClickable(widgetB)) && Gap(a.shown, b.shown) < kApart;
            if ((!over && !near) || Deliberate(widgetA, widgetB, window)) continue;
            if (over && (screen.Hidden(a.layer, both) || screen.Hidden(b.layer, both))) continue;
            // Near each other is judged on what shows of each.
            if (near) {
                QRegion aroundA;
                for (const QRect& part : screen.Seen(a.layer, a.shown))
                    aroundA += part.adjusted(-kApart, -kApart, kApart, kApart);
                if (!aroundA.intersects(screen.Seen(b.layer, b.shown))) continue;
            }
            faults << QStringLiteral("%1 and %2 %3")
                          .arg(Name(widgetA), Name(widgetB), over ? QStringLiteral("overlap") : QStringLiteral("touch"));
        }
    }
    return faults;
}

}  // namespace korvath::test
