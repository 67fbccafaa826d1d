/*
 * Draws one cartoon face from a number, with sizes given as fractions of the side so that it
 * scales. PaintFace fills the ground, shifts the painter for the bounce and draws the disc, then
 * hands the painter to Eyes, Mouth and Extra, which draw over it in that order. FaceFrames repeats
 * this for each frame number. Nothing is kept between calls, so a face depends on its arguments
 * alone.
 */
#include "FacePainter.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// PaintFace tests for frames 1 and 2 by number, so a change of this count needs a look at the
// blink and the bounce as well.
constexpr int kFrames = 4;

// Warm and cool face colours in turn.
const QRgb kFaceColours[] = {0xFFD23C, 0xFFB347, 0x9FE870, 0x7FD8FF, 0xFF8FA3, 0xC9A0FF, 0xFFE08A, 0x8CF0C8};

void Eyes(QPainter& p, qreal s, int kind, bool closed) {
    p.setPen(QPen(QColor(0x3A, 0x24, 0x10), s * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(0x3A, 0x24, 0x10));
    const QPointF left(s * 0.36, s * 0.40);
    const QPointF right(s * 0.64, s * 0.40);
    for (const QPointF& eye : {left, right}) {
        // The blink is tested before the kind, so each kind of eye shuts the same way; kind 3 is
        // drawn shut in all frames and shows no blink.
        if (closed || kind == 3) {
            p.drawLine(eye - QPointF(s * 0.07, 0), eye + QPointF(s * 0.07, 0));
        } else if (kind == 1) {  // wide
            p.drawEllipse(eye, s * 0.06, s * 0.08);
        } else if (kind == 2) {  // happy arcs
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(eye.x() - s * 0.07, eye.y() - s * 0.03, s * 0.14, s * 0.12), 0, 180 * 16);
            p.setBrush(QColor(0x3A, 0x24, 0x10));
        } else {
            p.drawEllipse(eye, s * 0.045, s * 0.045);
        }
    }
}

void Mouth(QPainter& p, qreal s, int kind, int frame) {
    p.setPen(QPen(QColor(0x5A, 0x20, 0x10), s * 0.07, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Odd frames open the mouth a little. Kinds 2, 3 and 5 do not use this and keep still.
    const qreal open = frame % 2 == 1 ? s * 0.03 : 0;
    switch (kind) {
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: 200 to
        // 340 degrees is the lower part of the ellipse, a smile, while 20 to 160 in case 3 is the
        // upper part, a frown.
        case 0: p.drawArc(QRectF(s * 0.30, s * 0.42, s * 0.40, s * 0.30 + open), 200 * 16, 140 * 16); break;
        case 1:
            p.setBrush(QColor(0xB0, 0x30, 0x30));
            p.drawEllipse(QPointF(s * 0.5, s * 0.68), s * 0.10, s * 0.07 + open);
            break;
        case 2: p.drawLine(QPointF(s * 0.36, s * 0.70), QPointF(s * 0.64, s * 0.70)); break;
        case 3: p.drawArc(QRectF(s * 0.32, s * 0.64, s * 0.36, s * 0.22), 20 * 16, 140 * 16); break;
        case 4:
            p.setBrush(Qt::white);
            p.drawChord(QRectF(s * 0.28, s * 0.46, s * 0.44, s * 0.34 + open), 180 * 16, 180 * 16);
            break;
        default: p.drawArc(QRectF(s * 0.40, s * 0.60, s * 0.20, s * 0.16), 0, 360 * 16); break;
    }
}

void Extra(QPainter& p, qreal s, int kind, int frame) {
    p.setPen(Qt::NoPen);
    switch (kind) {
        case 1:  // blush
            p.setBrush(QColor(0xFF, 0x70, 0x70, 150));
            p.drawEllipse(QPointF(s * 0.24, s * 0.58), s * 0.08, s * 0.05);
            p.drawEllipse(QPointF(s * 0.76, s * 0.58), s * 0.08, s * 0.05);
            break;
        case 2:  // a drop of sweat
            p.setBrush(QColor(0x60, 0xB0, 0xFF));
            p.drawEllipse(QPointF(s * 0.80, s * (0.28 + 0.03 * frame)), s * 0.06, s * 0.09);
            break;
        case 3:  // a tear
            p.setBrush(QColor(0x60, 0xB0, 0xFF));
            p.drawEllipse(QPointF(s * 0.34, s * (0.52 + 0.04 * frame)), s * 0.04, s * 0.06);
            break;
        case 4: {  // a star
            p.setBrush(QColor(0xFF, 0xF0, 0x60));
            QPainterPath star;
            const QPointF c(s * 0.84, s * 0.16);
            for (int i = 0; i < 10; ++i) {
                // Ten corners, 36 degrees apart from the top, alternate between the outer and
                // inner radius to give five points. Even frames shrink both to 0.8, which makes
                // the star twinkle.
                const qreal r = (i % 2 ? 0.05 : 0.12) * s * (frame % 2 ? 1.0 : 0.8);
                const qreal a = i * M_PI / 5 - M_PI / 2;
                const QPointF pt = c + QPointF(r * std::cos(a), r * std::sin(a));
                i == 0 ? star.moveTo(pt) : star.lineTo(pt);
            }
            star.closeSubpath();
            p.drawPath(star);
            break;
        }
        default: break;
    }
}

}  // namespace

QImage PaintFace(int n, int size, int frame) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The disc's outline reaches up to 0.52 - 0.42 - 0.025 = 0.075 of the side, so a lift of 0.04
    // still keeps it inside the picture.
    const qreal bounce = (frame == 1 || frame == 2) ? -s * 0.04 : 0;
    p.translate(0, bounce);
    const QColor face = QColor::fromRgb(kFaceColours[(n - 1) % 8]);
    p.setPen(QPen(face.darker(150), s * 0.05));
    p.setBrush(face);
    p.drawEllipse(QPointF(s * 0.5, s * 0.52), s * 0.42, s * 0.42);
    // The divisors differ so that the features change at different paces. Face 23 gets colour 22 %
    // 8 = 6, eyes 2, mouth 7 % 6 = 1 and extra 3. n must be at least 1, or the colour index turns
    // negative.
    Eyes(p, s, (n / 8) % 4, frame == 2);
    Mouth(p, s, (n / 3) % 6, frame);
    Extra(p, s, n % 5, frame);
    return image;
}

QList<QImage> FaceFrames(int n, int size) {
    QList<QImage> frames;
    for (int f = 0; f < kFrames; ++f) frames << PaintFace(n, size, f);
    return frames;
}
