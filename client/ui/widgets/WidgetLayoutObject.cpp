#include "client/ui/widgets/WidgetLayoutObject.h"

#include <QPointer>
#include <QWidget>

namespace korvath {
namespace {

class WidgetLayoutObject final : public LayoutObject {
public:
    explicit WidgetLayoutObject(QWidget* widget) : widget_(widget) {}
    int32_t Left() const override { return widget_ ? widget_->x() : 0; }
    int32_t Top() const override { return widget_ ? widget_->y() : 0; }
    int32_t Width() const override { return widget_ ? widget_->width() : 0; }
    int32_t Height() const override { return widget_ ? widget_->height() : 0; }
    void SetLeft(int32_t left) override {
        if (widget_) widget_->move(left, widget_->y());
    }
    void SetTop(int32_t top) override {
        if (widget_) widget_->move(widget_->x(), top);
    }
    void SetWidth(int32_t width) override {
        if (widget_) widget_->resize(width, widget_->height());
    }
    void SetHeight(int32_t height) override {
        if (widget_) widget_->resize(widget_->width(), height);
    }

private:
    QPointer<QWidget> widget_;
};

}  // namespace

std::shared_ptr<LayoutObject> LayoutOf(QWidget* widget) { return std::make_shared<WidgetLayoutObject>(widget); }

}  // namespace korvath
