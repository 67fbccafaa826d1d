#include "client/social/widgets/DirectoryPictures.h"

#include "client/ui/SkinPalette.h"

#include <QPainter>
#include <QPainterPath>

namespace korvath::social {
namespace {

QColor Colour(uint32_t rgb) { return QColor::fromRgb(rgb); }

}  // namespace

QPixmap PageButtonPicture(bool up, const QString& tag) {
    const bool hover = tag == QLatin1String("2");
    const bool end = tag == QLatin1String("3");
    QPixmap picture(38, 16);
    picture.fill(Colour(palette::Night));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Colour(palette::Frame), 1));
    painter.setBrush(Colour(end ? palette::Slate : hover ? palette::Accent : palette::AccentDim));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 37, 15), 4, 4);
    // A small arrow before the word shows the way.
    const QColor ink = Colour(end ? palette::TextDim : palette::Text);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const QPointF c(6.5, 8);
    painter.drawPolygon(up ? QPolygonF{c + QPointF(-3, 0), c + QPointF(2, -3.5), c + QPointF(2, 3.5)}
                           : QPolygonF{c + QPointF(3, 0), c + QPointF(-2, -3.5), c + QPointF(-2, 3.5)});
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRect(11, 0, 27, 16), Qt::AlignCenter, up ? QStringLiteral("上页") : QStringLiteral("下页"));
    return picture;
}

QCursor GoPageCursor() {
    // A pointing arrow with its tip at the hot spot, outlined so that it
    // shows on the dark window as on a light one.
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(22, 12);
    arrow.lineTo(12, 3);
    arrow.lineTo(12, 8);
    arrow.lineTo(2, 8);
    arrow.lineTo(2, 16);
    arrow.lineTo(12, 16);
    arrow.lineTo(12, 21);
    arrow.closeSubpath();
    painter.setPen(QPen(Colour(palette::Night), 1.5));
    painter.setBrush(Colour(palette::Accent));
    painter.drawPath(arrow);
    return QCursor(picture, 22, 12);
}

}  // namespace korvath::social
