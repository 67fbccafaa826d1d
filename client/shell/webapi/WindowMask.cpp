#include "client/shell/webapi/WindowMask.h"

#include <QPainter>

namespace korvath {
namespace {

constexpr int kPiece = 5;

}  // namespace

QImage GetKekPic(const QImage* corners, QSize size) {
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::black);
    if (!corners || corners->width() < 2 * kPiece || corners->height() < 2 * kPiece || size.isEmpty()) return mask;
    const int w = size.width();
    const int h = size.height();
    QPainter painter(&mask);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), *corners, QRect(0, 0, kPiece, kPiece));
    painter.drawImage(QPoint(w - kPiece, 0), *corners, QRect(kPiece, 0, kPiece, kPiece));
    painter.drawImage(QPoint(0, h - kPiece), *corners, QRect(0, kPiece, kPiece, kPiece));
    painter.drawImage(QPoint(w - kPiece, h - kPiece), *corners, QRect(kPiece, kPiece, kPiece, kPiece));
    return mask;
}

}  // namespace korvath
