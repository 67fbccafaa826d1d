#pragma once

#include "client/ui/ListSurface.h"

#include <QImage>
#include <QHash>
#include <QStringList>

namespace korvath::test {

// A surface with fixed metrics: every character is 6 pixels wide unless a
// width is given for the whole text, and "A" is 12 pixels high. It records
// what was painted.
class FakeListSurface final : public ListSurface {
public:
    void SizeControl(int32_t, int32_t) override {}
    QSize PictureSize(const Picture& picture) const override { return picture ? picture->size() : QSize(); }
    float FontSize() const override { return fontSize; }
    float TakeFontSize(float size) override { return fontSize = size; }
    void SetTextStyle(uint32_t, bool) override {}
    double TextWidth(const QString& text) const override {
        return widths.contains(text) ? widths.value(text) : 6.0 * text.size();
    }
    double TextHeight() const override { return 12; }
    void Clear(uint32_t) override { painted.clear(); }
    void PaintStretched(const Picture&, const QRect& target) override {
        painted << QStringLiteral("ground %1").arg(target.top());
    }
    void PaintText(const QString& text, const QRect& box, int32_t) override {
        painted << QStringLiteral("%1 %2,%3").arg(text).arg(box.left()).arg(box.top());
    }
    void PaintPicture(const Picture&, const QPoint& at) override {
        painted << QStringLiteral("picture %1,%2").arg(at.x()).arg(at.y());
    }

    void PaintSoon() override { ++paintRequests; }

    float fontSize = 9;
    QHash<QString, double> widths;
    QStringList painted;
    int paintRequests = 0;
};

inline Picture MakePicture(int width, int height) {
    return std::make_shared<const QImage>(width, height, QImage::Format_RGB32);
}

}  // namespace korvath::test
