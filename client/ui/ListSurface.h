#pragma once

#include "client/ui/Picture.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

namespace korvath {

// The drawing surface of a list: an off-screen image that keeps its current
// font, measures text in it and paints into itself. The list's logic decides
// what goes where; a widget implements this to paint, a test to measure.
class ListSurface {
public:
    virtual ~ListSurface() = default;

    // The control that shows the surface takes this size.
    virtual void SizeControl(int32_t width, int32_t height) = 0;
    virtual QSize PictureSize(const Picture& picture) const = 0;

    // The current font: its size in points, and the size the surface really
    // takes when asked for another one.
    virtual float FontSize() const = 0;
    virtual float TakeFontSize(float size) = 0;
    virtual void SetTextStyle(uint32_t foreColor, bool underline) = 0;
    // Width of a text and height of "A", in pixels, in the current font.
    virtual double TextWidth(const QString& text) const = 0;
    virtual double TextHeight() const = 0;

    virtual void Clear(uint32_t backColor) = 0;
    virtual void PaintStretched(const Picture& picture, const QRect& target) = 0;
    // Draws the text literally at the top of `box`, clipped to it and ending
    // in an ellipsis when it does not fit; `align` 1 right, 2 centred, else left.
    virtual void PaintText(const QString& text, const QRect& box, int32_t align) = 0;
    virtual void PaintPicture(const Picture& picture, const QPoint& topLeft) = 0;
    // The list has painting left (ucList::PaintPending) for the surface's next paint.
    virtual void PaintSoon() = 0;
};

}  // namespace korvath
