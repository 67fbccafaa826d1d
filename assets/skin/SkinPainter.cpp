#include "SkinPainter.h"

#include "client/ui/SkinPalette.h"

#include <QFont>
#include <QLinearGradient>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

namespace palette = korvath::palette;

QColor Colour(uint32_t rgb) { return QColor::fromRgb(rgb); }

QColor ToneColour(const QString& tone) {
    if (tone == QLatin1String("confirm")) return Colour(palette::Confirm);
    if (tone == QLatin1String("danger")) return Colour(palette::Danger);
    if (tone == QLatin1String("chat")) return Colour(palette::Confirm);
    if (tone == QLatin1String("web")) return Colour(palette::Text);
    if (tone == QLatin1String("muted")) return Colour(palette::Frame);  // disabled buttons
    return Colour(palette::Accent);
}

QFont LabelFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The largest size up to `pixelSize` at which every line of `text` fits the
// width of `box` with a little room at the sides, so that no word runs over
// the edge of its button or strip.
int FittingSize(const QRectF& box, const QString& text, int pixelSize, bool bold) {
    constexpr int kSmallest = 9;
    constexpr qreal kSides = 4;
    for (int size = pixelSize; size > kSmallest; --size) {
        const QFontMetricsF metrics(LabelFont(size, bold));
        qreal widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest <= box.width() - kSides) return size;
    }
    return kSmallest;
}

void Text(QPainter& painter, const QRectF& box, const QString& text, int pixelSize, bool bold, uint32_t colour,
          int flags = Qt::AlignLeft | Qt::AlignTop) {
    painter.setFont(LabelFont(FittingSize(box, text, pixelSize, bold), bold));
    painter.setPen(Colour(colour));
    painter.drawText(box, flags, text);
}

QPainterPath Rounded(const QRectF& rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The tinted strip under a window's title, with its rule below.
void PaintTitleStrip(QPainter& painter, const SkinPicture& p) {
    QLinearGradient strip(0, 0, p.width, 0);
    strip.setColorAt(0, ToneColour(p.tone));
    strip.setColorAt(1, Colour(palette::AccentDim));
    painter.fillRect(QRect(0, 0, p.width, 26), strip);
    painter.fillRect(QRect(0, 26, p.width, 1), Colour(palette::Frame));
}

// A shaped window: what lies outside the rounded outline is pure white, the
// colour its region cuts away, so the outline is drawn without smoothing.
QImage Window(const SkinPicture& p, bool titleStrip) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Colour(palette::Cutout));
    QPainter painter(&image);
    const QPainterPath outline = Rounded(QRectF(0, 0, p.width, p.height), 8);
    QLinearGradient body(0, 0, 0, p.height);
    body.setColorAt(0, Colour(palette::Slate));
    body.setColorAt(1, Colour(palette::Night));
    painter.fillPath(outline, body);
    painter.setClipPath(outline);
    if (titleStrip) PaintTitleStrip(painter, p);
    painter.setPen(QPen(Colour(palette::Frame), 1));
    painter.drawPath(Rounded(QRectF(0.5, 0.5, p.width - 1, p.height - 1), 8));
    return image;
}

// A rectangular window ground (no region is cut from it): a lit band at the
// top over the body's gradient.
QImage Backdrop(const SkinPicture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient body(0, 0, 0, p.height);
    body.setColorAt(0, Colour(palette::Slate));
    body.setColorAt(1, Colour(palette::Night));
    painter.fillRect(image.rect(), body);
    const int band = p.height * 2 / 5;
    QLinearGradient top(0, 0, p.width, band);
    top.setColorAt(0, ToneColour(p.tone));
    top.setColorAt(1, Colour(palette::SlateActive));
    painter.fillRect(QRect(0, 0, p.width, band), top);
    painter.fillRect(QRect(0, band, p.width, 2), Colour(palette::Frame));
    painter.setPen(QPen(Colour(palette::Frame), 1));
    painter.drawRect(QRectF(0.5, 0.5, p.width - 1, p.height - 1));
    return image;
}

// The ground of a rectangular window that gets no window region: the body
// out to the edges inside a one-pixel frame, nothing pure white to cut away.
QImage Ground(const SkinPicture& p, bool titleStrip) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient body(0, 0, 0, p.height);
    body.setColorAt(0, Colour(palette::Slate));
    body.setColorAt(1, Colour(palette::Night));
    painter.fillRect(image.rect(), body);
    if (titleStrip) PaintTitleStrip(painter, p);
    painter.setPen(QPen(Colour(palette::Frame), 1));
    painter.drawRect(QRectF(0.5, 0.5, p.width - 1, p.height - 1));
    return image;
}

// The ground of a window whose region the four corner pieces of
// "reuse\mode.bmp" cut (5 pixels round), a picture the window stretches to its
// size: its frame turns with those corners, and what lies outside them takes
// the frame's colour, never white, so that however far the picture is
// stretched no pale arc shows within the region.
QImage Framed(const SkinPicture& p) {
    constexpr qreal kCorner = 5;
    QImage image = Ground(p, true);
    QPainter painter(&image);
    QPainterPath outside;
    outside.addRect(QRectF(0, 0, p.width, p.height));
    outside = outside.subtracted(Rounded(QRectF(0, 0, p.width, p.height), kCorner));
    painter.fillPath(outside, Colour(palette::Frame));
    painter.setPen(QPen(Colour(palette::Frame), 1));
    painter.drawPath(Rounded(QRectF(0.5, 0.5, p.width - 1, p.height - 1), kCorner));
    return image;
}

// A check box with its label on the window ground.
QImage Check(const SkinPicture& p, bool on) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Colour(palette::Night));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(p.height, 14);
    const QRectF box(1.5, (p.height - side) / 2.0 + 0.5, side - 2, side - 2);
    painter.setPen(QPen(Colour(palette::Frame), 1));
    painter.setBrush(on ? ToneColour(p.tone) : Colour(palette::Slate));
    painter.drawRoundedRect(box, 2, 2);
    if (on) {
        painter.setPen(QPen(Colour(palette::Text), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF{box.topLeft() + QPointF(2.5, box.height() / 2),
                                       box.topLeft() + QPointF(box.width() / 2 - 0.5, box.height() - 3),
                                       box.topLeft() + QPointF(box.width() - 2.5, 2.5)});
    }
    if (!p.label.isEmpty()) {
        Text(painter, QRectF(side + 3, 0, p.width - side - 3, p.height), p.label, 12, false,
             on ? palette::Text : palette::TextDim, Qt::AlignLeft | Qt::AlignVCenter);
    }
    return image;
}

// The drop-down arrow beside a list's box.
QImage Arrow(const SkinPicture& p, bool hover) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(hover ? ToneColour(p.tone) : Colour(palette::AccentDim));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Colour(palette::Text));
    const QPointF c(p.width / 2.0, p.height / 2.0 + 1);
    painter.drawPolygon(QPolygonF{c + QPointF(-4, -2.5), c + QPointF(4, -2.5), c + QPointF(0, 2.5)});
    return image;
}

QImage Button(const SkinPicture& p, bool hover, bool close) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Colour(palette::Cutout));
    QPainter painter(&image);
    const QColor tone = ToneColour(p.tone);
    const QColor face = hover ? tone.lighter(118) : tone;
    if (close) {
        // A title-bar button answers over its whole rectangle, so its face
        // fills it: dim at rest, lit under the mouse, the cross on top.
        painter.fillRect(image.rect(), hover ? face : tone.darker(170));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Colour(palette::Text), 2, Qt::SolidLine, Qt::RoundCap));
        const QPointF c(p.width / 2.0, p.height / 2.0);
        painter.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
        painter.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
        return image;
    }
    QLinearGradient fill(0, 0, 0, p.height);
    fill.setColorAt(0, face.lighter(112));
    fill.setColorAt(1, face.darker(112));
    painter.fillPath(Rounded(QRectF(0, 0, p.width, p.height), 6), fill);
    if (!p.label.isEmpty()) {
        painter.setRenderHint(QPainter::TextAntialiasing);
        Text(painter, QRectF(0, 0, p.width, p.height), p.label, p.height < 26 ? 12 : 14, true, palette::Text,
             Qt::AlignCenter);
    }
    return image;
}

// A button whose rounded corners take the window ground, so that it looks
// the same whichever colour a window keys out of it (white, or black for
// mask colour 0): it holds neither pure white nor pure black.
QImage Plate(const SkinPicture& p, bool hover) {
    QImage image = Button(p, hover, false);
    const QRgb cutout = Colour(palette::Cutout).rgb();
    const QRgb ground = Colour(palette::Night).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == cutout) line[x] = ground;
    }
    return image;
}

QImage Row(const SkinPicture& p, uint32_t ground, bool mark) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Colour(ground));
    QPainter painter(&image);
    painter.fillRect(QRect(0, p.height - 1, p.width, 1), Colour(palette::Night));
    if (mark) painter.fillRect(QRect(0, 0, 3, p.height), ToneColour(p.tone));
    return image;
}

// The four 5 x 5 corner pieces of a web window's outline, side by side in a
// 10 x 10 picture: black inside a quarter circle, white (cut away) outside.
QImage Corners(const SkinPicture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Qt::black);
    constexpr int kPiece = 5;
    for (int y = 0; y < std::min(p.height, 2 * kPiece); ++y) {
        for (int x = 0; x < std::min(p.width, 2 * kPiece); ++x) {
            // Distance from the rounding's centre, the inner corner of the piece.
            const double dx = x < kPiece ? kPiece - (x + 0.5) : (x - kPiece + 0.5);
            const double dy = y < kPiece ? kPiece - (y + 0.5) : (y - kPiece + 0.5);
            if (dx * dx + dy * dy > kPiece * kPiece) image.setPixel(x, y, Colour(palette::Cutout).rgb());
        }
    }
    return image;
}

QImage Icon(const SkinPicture& p) {
    QImage image(p.width, p.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(1, 1, p.width - 2, p.height - 2);
    painter.setBrush(ToneColour(p.tone));
    painter.setPen(QPen(Colour(palette::Night), 1.5));
    painter.drawEllipse(badge);
    painter.setFont(LabelFont(p.height * 5 / 8, true));
    painter.setPen(Colour(palette::Night));
    painter.drawText(badge, Qt::AlignCenter, p.label);
    return image;
}

// A ring of eight dots on the window ground, the brightest one moving a step
// a frame.
QList<QImage> Spinner(const SkinPicture& p) {
    constexpr int kFrames = 8;
    QList<QImage> frames;
    const QPointF centre(p.width / 2.0, p.height / 2.0);
    const qreal radius = std::min(p.width, p.height) * 0.36;
    const qreal dot = std::max<qreal>(1.5, std::min(p.width, p.height) * 0.09);
    for (int f = 0; f < kFrames; ++f) {
        QImage image(p.width, p.height, QImage::Format_RGB32);
        image.fill(Colour(palette::Night));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int d = 0; d < kFrames; ++d) {
            const int age = (f - d + kFrames) % kFrames;
            QColor colour = ToneColour(p.tone);
            colour = age == 0 ? colour.lighter(140) : colour.darker(100 + age * 35);
            painter.setBrush(colour);
            const qreal angle = d * 2 * M_PI / kFrames;
            painter.drawEllipse(centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle)), dot, dot);
        }
        frames << image;
    }
    return frames;
}

// One frame of the main window's turning logo: a dark badge with a ring of
// 36 marks, the mark of the frame (its label) lit with a fading tail.
QImage Logo(const SkinPicture& p) {
    constexpr int kMarks = 36;
    const int frame = p.label.toInt();
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Colour(palette::SlateActive));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Colour(palette::Night));
    painter.drawRoundedRect(QRectF(0.5, 0.5, p.width - 1, p.height - 1), 8, 8);
    const QPointF centre(p.width / 2.0, p.height / 2.0);
    const qreal outer = std::min(p.width, p.height) * 0.44;
    const qreal inner = outer * 0.72;
    for (int m = 0; m < kMarks; ++m) {
        const int age = (frame - m + kMarks) % kMarks;
        QColor colour = ToneColour(p.tone);
        colour = age == 0 ? colour.lighter(160) : age < 8 ? colour.darker(100 + age * 20) : Colour(palette::Slate);
        painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
        const qreal angle = m * 2 * M_PI / kMarks;
        const QPointF dir(std::sin(angle), -std::cos(angle));
        painter.drawLine(centre + dir * inner, centre + dir * outer);
    }
    painter.setPen(Colour(palette::Text));
    painter.setFont(LabelFont(std::max(8, p.height / 3), true));
    painter.drawText(QRectF(0, 0, p.width, p.height), Qt::AlignCenter, QStringLiteral("K"));
    return image;
}

// A label of the list: "_" stands for a blank and "|" starts a new line.
QString LabelText(const QString& label) {
    return QString(label).replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('|'), QLatin1Char('\n'));
}


void Panel(QPainter& painter, const QRectF& box, uint32_t fill, int alpha = 235) {
    QColor ground = Colour(fill);
    ground.setAlpha(alpha);
    painter.fillPath(Rounded(box, 6), ground);
    painter.setPen(QPen(Colour(palette::Frame), 1));
    painter.drawPath(Rounded(box.adjusted(0.5, 0.5, -0.5, -0.5), 6));
}

// The main window's background: the header with the brand, the head frame
// and the user panel, the tab band, and the main page (notices, guides,
// quick rooms) in the page area. The words sit where the window's controls
// leave room for them.
QImage MainWindow(const SkinPicture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient body(0, 0, 0, p.height);
    body.setColorAt(0, Colour(palette::Slate));
    body.setColorAt(1, Colour(palette::Night));
    painter.fillRect(image.rect(), body);
    // Header with the brand, a glow behind the logo's place.
    QLinearGradient header(0, 0, 0, 157);
    header.setColorAt(0, Colour(palette::SlateActive));
    header.setColorAt(1, Colour(palette::Slate));
    painter.fillRect(QRect(0, 0, p.width, 157), header);
    QRadialGradient glow(QPointF(540, 78), 190);
    QColor glowColour = Colour(palette::Accent);
    glowColour.setAlpha(90);
    glow.setColorAt(0, glowColour);
    glow.setColorAt(1, Qt::transparent);
    painter.fillRect(QRect(300, 0, 480, 157), glow);
    painter.fillRect(QRect(0, 0, p.width, 24), Colour(palette::Night));
    Text(painter, QRectF(12, 3, 400, 20), LabelText(p.label), 13, true, palette::Text);
    // The brand sits right of the turning logo's place (465, 48, 40 x 40).
    Text(painter, QRectF(512, 36, 200, 50), QStringLiteral("Korvath"), 40, true, palette::Text, Qt::AlignCenter);
    Text(painter, QRectF(512, 86, 200, 24), QStringLiteral("魔兽争霸 III 对战平台"), 14, false, palette::TextDim,
         Qt::AlignCenter);
    // War-team line, head frame and user panel.
    Panel(painter, QRectF(28, 36, 180, 36), palette::Night, 160);
    Panel(painter, QRectF(697, 33, 98, 98), palette::Night);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Colour(palette::Frame));
    painter.drawEllipse(QPointF(746, 70), 18, 18);
    painter.drawRoundedRect(QRectF(717, 94, 58, 34), 14, 14);
    painter.setBrush(Qt::NoBrush);
    Panel(painter, QRectF(802, 28, 214, 126), palette::Night, 160);
    painter.fillRect(QRect(0, 155, p.width, 2), Colour(palette::Accent));
    // Tab band and page area.
    painter.fillRect(QRect(0, 157, p.width, 25), Colour(palette::Night));
    painter.fillRect(QRect(0, 181, p.width, 1), Colour(palette::Frame));
    Panel(painter, QRectF(28, 182, 969, 522), palette::Slate, 255);
    // Notices.
    Panel(painter, QRectF(164, 262, 546, 148), palette::Night);
    painter.fillRect(QRect(164, 290, 546, 1), Colour(palette::Frame));
    Text(painter, QRectF(180, 266, 300, 22), QStringLiteral("平台公告"), 15, true, palette::Accent);
    // Guides.
    Text(painter, QRectF(56, 424, 300, 22), QStringLiteral("新手指南"), 15, true, palette::Accent);
    painter.fillRect(QRect(56, 446, 640, 1), Colour(palette::Frame));
    // Quick rooms.
    Text(painter, QRectF(56, 500, 300, 22), QStringLiteral("快速进入"), 15, true, palette::Accent);
    painter.fillRect(QRect(56, 522, 640, 1), Colour(palette::Frame));
    // Status line.
    Text(painter, QRectF(28, 704, 969, 20), QStringLiteral("健康游戏  ·  文明对战  ·  拒绝外挂"), 12, false,
         palette::TextDim, Qt::AlignCenter);
    return image;
}

// Transparent where the window's colour keys it out (white): for pictures
// of image buttons, which cut that colour away.
QImage Keyed(const SkinPicture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Colour(palette::Cutout));
    return image;
}

// Pictures shown as they are fill their rounded corners with the ground
// they lie on.
QImage OnGround(const SkinPicture& p, uint32_t ground) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Colour(ground));
    return image;
}

// The minimise button beside the close button: a face over its whole
// rectangle, which is what answers the mouse, with the line on it.
QImage Minimise(const SkinPicture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Colour(palette::SlateActive));
    QPainter painter(&image);
    painter.fillRect(QRect(p.width / 2 - 6, p.height / 2 + 2, 12, 2), Colour(palette::Text));
    return image;
}

QImage Strip(const SkinPicture& p, bool hover) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Colour(hover ? palette::SlateActive : palette::Night));
    QPainter painter(&image);
    Text(painter, QRectF(0, 0, p.width, p.height), LabelText(p.label), 12, false, palette::Text, Qt::AlignCenter);
    return image;
}

QImage Badge(const SkinPicture& p) {
    QImage image = OnGround(p, palette::Night);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gold(0, 0, 0, p.height);
    gold.setColorAt(0, QColor(0xFF, 0xD8, 0x4D));
    gold.setColorAt(1, QColor(0xD9, 0x8E, 0x04));
    painter.fillPath(Rounded(QRectF(0, 0, p.width, p.height), p.height / 2.0), gold);
    Text(painter, QRectF(0, 0, p.width, p.height), p.label, 13, true, palette::Night, Qt::AlignCenter);
    return image;
}

// A title button: an icon-less caption on a rounded face, brighter under the mouse.
QImage Title(const SkinPicture& p, bool hover) {
    QImage image = Keyed(p);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, p.height);
    face.setColorAt(0, Colour(hover ? palette::Accent : palette::SlateHover));
    face.setColorAt(1, Colour(hover ? palette::AccentDim : palette::Slate));
    painter.fillPath(Rounded(QRectF(0, 0, p.width, p.height), 6), face);
    painter.setPen(QPen(Colour(palette::Frame), 1));
    painter.drawPath(Rounded(QRectF(0.5, 0.5, p.width - 1, p.height - 1), 6));
    Text(painter, QRectF(0, 0, p.width, p.height), LabelText(p.label), 14, true, palette::Text, Qt::AlignCenter);
    return image;
}

QImage Tab(const SkinPicture& p, bool active) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(Colour(palette::Night));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A tab taller than wide stands in a vertical strip and opens to the right.
    const bool upright = p.height > p.width;
    QPainterPath shape;
    shape.addRoundedRect(upright ? QRectF(2, 0, p.width + 8, p.height) : QRectF(0, 2, p.width, p.height + 8), 7, 7);
    QLinearGradient face(0, 0, upright ? p.width : 0, upright ? 0 : p.height);
    face.setColorAt(0, Colour(active ? palette::Accent : palette::SlateHover));
    face.setColorAt(1, Colour(active ? palette::SlateActive : palette::Slate));
    painter.fillPath(shape, face);
    if (!p.label.isEmpty()) {
        // The "web" tone marks a tab that cannot be chosen: its label is dimmed.
        const uint32_t ink = p.tone == QLatin1String("web") ? palette::TextDim : palette::Text;
        const QRectF box = upright ? QRectF(2, 0, p.width - 2, p.height) : QRectF(0, 2, p.width, p.height - 2);
        Text(painter, box, LabelText(p.label), 12, active, ink, Qt::AlignCenter);
    }
    return image;
}

QImage Room(const SkinPicture& p, bool hover) {
    QImage image = OnGround(p, palette::Slate);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = ToneColour(p.tone);
    QLinearGradient face(0, 0, p.width, p.height);
    face.setColorAt(0, hover ? tone : tone.darker(170));
    face.setColorAt(1, Colour(palette::Night));
    painter.fillPath(Rounded(QRectF(0, 0, p.width, p.height), 8), face);
    painter.setPen(QPen(hover ? Colour(palette::Text) : tone, hover ? 2 : 1));
    painter.drawPath(Rounded(QRectF(1, 1, p.width - 2, p.height - 2), 8));
    const QStringList lines = LabelText(p.label).split(QLatin1Char('\n'));
    Text(painter, QRectF(16, 6, p.width - 24, 26), lines.value(0), 20, true, palette::Text);
    Text(painter, QRectF(16, 31, p.width - 24, 18), lines.value(1), 12, false, palette::TextDim);
    return image;
}

QImage Info(const SkinPicture& p) {
    QImage image = OnGround(p, palette::Slate);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Rounded(QRectF(0, 0, p.width, p.height), 8), Colour(palette::Night));
    painter.setPen(QPen(ToneColour(p.tone), 1));
    painter.drawPath(Rounded(QRectF(0.5, 0.5, p.width - 1, p.height - 1), 8));
    QStringList lines = LabelText(p.label).split(QLatin1Char('\n'));
    const QString heading = lines.takeFirst();
    painter.fillRect(QRect(1, 1, p.width - 2, 40), ToneColour(p.tone).darker(160));
    Text(painter, QRectF(16, 8, p.width - 32, 28), heading, 18, true, palette::Text);
    Text(painter, QRectF(16, 56, p.width - 32, p.height - 70), lines.join(QLatin1Char('\n')), 13, false,
         palette::TextDim, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
    return image;
}

QImage Bar(const SkinPicture& p) {
    QImage image(p.width, p.height, QImage::Format_RGB32);
    QLinearGradient fill(0, 0, 0, p.height);
    fill.setColorAt(0, ToneColour(p.tone).lighter(130));
    fill.setColorAt(1, ToneColour(p.tone).darker(130));
    QPainter painter(&image);
    painter.fillRect(image.rect(), fill);
    return image;
}

}  // namespace

QList<QImage> PaintSkinFrames(const SkinPicture& p) {
    if (p.width <= 0 || p.height <= 0) return {};
    if (p.style == QLatin1String("spinner")) return Spinner(p);
    const QImage image = PaintSkinPicture(p);
    return image.isNull() ? QList<QImage>() : QList<QImage>{image};
}

QImage PaintSkinPicture(const SkinPicture& p) {
    if (p.width <= 0 || p.height <= 0) return QImage();
    const QString& s = p.style;
    if (s == QLatin1String("window")) return Window(p, true);
    if (s == QLatin1String("logo")) return Logo(p);
    if (s == QLatin1String("panel")) return Window(p, false);
    if (s == QLatin1String("backdrop")) return Backdrop(p);
    if (s == QLatin1String("dialog")) return Ground(p, true);
    if (s == QLatin1String("framed")) return Framed(p);
    if (s == QLatin1String("ground")) return Ground(p, false);
    if (s == QLatin1String("plate")) return Plate(p, false);
    if (s == QLatin1String("plate-hover")) return Plate(p, true);
    if (s == QLatin1String("check")) return Check(p, false);
    if (s == QLatin1String("check-on")) return Check(p, true);
    if (s == QLatin1String("arrow")) return Arrow(p, false);
    if (s == QLatin1String("arrow-hover")) return Arrow(p, true);
    if (s == QLatin1String("button")) return Button(p, false, false);
    if (s == QLatin1String("button-hover")) return Button(p, true, false);
    if (s == QLatin1String("close")) return Button(p, false, true);
    if (s == QLatin1String("close-hover")) return Button(p, true, true);
    if (s == QLatin1String("row")) return Row(p, palette::Slate, false);
    if (s == QLatin1String("row-hover")) return Row(p, palette::SlateHover, false);
    if (s == QLatin1String("row-selected")) return Row(p, palette::SlateActive, true);
    if (s == QLatin1String("icon")) return Icon(p);
    if (s == QLatin1String("corners")) return Corners(p);
    if (s == QLatin1String("mainwindow")) return MainWindow(p);
    if (s == QLatin1String("minimise")) return Minimise(p);
    if (s == QLatin1String("strip")) return Strip(p, false);
    if (s == QLatin1String("strip-hover")) return Strip(p, true);
    if (s == QLatin1String("badge")) return Badge(p);
    if (s == QLatin1String("title")) return Title(p, false);
    if (s == QLatin1String("title-hover")) return Title(p, true);
    if (s == QLatin1String("tab")) return Tab(p, false);
    if (s == QLatin1String("tab-active")) return Tab(p, true);
    if (s == QLatin1String("room")) return Room(p, false);
    if (s == QLatin1String("room-hover")) return Room(p, true);
    if (s == QLatin1String("info")) return Info(p);
    if (s == QLatin1String("bar")) return Bar(p);
    return QImage();
}

bool PaintPlacements(QImage& picture, const QList<SkinPlacement>& placements) {
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const SkinPlacement& place : placements) {
        if (place.kind == QLatin1String("well")) {
            painter.setPen(QPen(Colour(palette::Frame), 1));
            painter.setBrush(Colour(palette::AccentDim));
            painter.drawRoundedRect(QRectF(place.rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            continue;
        }
        int flags = Qt::AlignVCenter;
        if (place.kind == QLatin1String("title")) {
            painter.setFont(LabelFont(place.pixelSize, true));
            painter.setPen(Colour(palette::Text));
            flags |= Qt::AlignLeft;
        } else if (place.kind == QLatin1String("word")) {
            painter.setFont(LabelFont(place.pixelSize, false));
            painter.setPen(Colour(palette::Text));
            flags |= Qt::AlignRight;
        } else if (place.kind == QLatin1String("heading")) {
            painter.setFont(LabelFont(place.pixelSize, false));
            painter.setPen(Colour(palette::Text));
            flags |= Qt::AlignHCenter;
        } else if (place.kind == QLatin1String("note")) {
            painter.setFont(LabelFont(place.pixelSize, false));
            painter.setPen(Colour(palette::TextDim));
            flags |= Qt::AlignLeft;
        } else {
            return false;
        }
        painter.drawText(place.rect, flags, place.text);
    }
    return true;
}
