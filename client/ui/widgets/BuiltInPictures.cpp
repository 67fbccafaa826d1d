#include "client/ui/widgets/BuiltInPictures.h"

#include "client/ui/SkinPalette.h"
#include "client/ui/widgets/Colours.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace korvath {
namespace {

QImage Arrow(bool up) {
    QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(FromPalette(palette::SlateHover));
    p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
    QPainterPath mark;
    if (up) {
        mark.moveTo(3.5, 9);
        mark.lineTo(7, 4.5);
        mark.lineTo(10.5, 9);
    } else {
        mark.moveTo(3.5, 5);
        mark.lineTo(7, 9.5);
        mark.lineTo(10.5, 5);
    }
    mark.closeSubpath();
    p.setBrush(FromPalette(palette::Accent));
    p.drawPath(mark);
    return image;
}

QImage Track() {
    QImage image(14, 193, QImage::Format_ARGB32_Premultiplied);
    image.fill(FromPalette(palette::Track));
    return image;
}

QImage Thumb() {
    QImage image(10, 140, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(FromPalette(palette::AccentDim));
    p.drawRoundedRect(QRectF(1, 0.5, 8, 139), 4, 4);
    return image;
}

Picture Make(QImage image) { return std::make_shared<const QImage>(std::move(image)); }

}  // namespace

const Picture& BuiltInListPicture(ListPart part) {
    static const Picture up = Make(Arrow(true));
    static const Picture down = Make(Arrow(false));
    static const Picture track = Make(Track());
    static const Picture thumb = Make(Thumb());
    switch (part) {
        case ListPart::UpArrow: return up;
        case ListPart::DownArrow: return down;
        case ListPart::Track: return track;
        case ListPart::Thumb: break;
    }
    return thumb;
}

}  // namespace korvath
