#include "client/social/widgets/WarChatGround.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korvath::social {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 600;
constexpr int kCorner = 10;
const QColor kEdge(70, 140, 200);
const QColor kBand(16, 58, 104);
const QColor kWell(2, 11, 29);
const QColor kWellEdge(40, 90, 140);
const QColor kHeading(119, 186, 253);
const QColor kTitle(255, 255, 128);

QFont Song(int pixels, bool bold = false) {
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void Well(QPainter& p, const QRect& r) {
    p.fillRect(r, kWell);
    p.setPen(kWellEdge);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void Band(QPainter& p, const QRect& r) {
    QLinearGradient band(r.topLeft(), r.bottomLeft());
    band.setColorAt(0, kBand.lighter(130));
    band.setColorAt(1, kBand);
    p.fillRect(r, band);
}

void Words(QPainter& p, const QRect& r, const QString& text, int align = Qt::AlignCenter) {
    p.setPen(kHeading);
    p.drawText(r, align | Qt::AlignVCenter, text);
}

QImage Paint() {
    QImage ground(kWidth, kHeight, QImage::Format_RGB32);
    ground.fill(Qt::white);
    QPainter p(&ground);
    // No smoothing at the outline: a corner pixel is white or frame, never a
    // blend the shape would keep as a pale fringe.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, kWidth, kHeight), kCorner, kCorner);
    QLinearGradient body(0, 0, 0, kHeight);
    body.setColorAt(0, QColor(12, 44, 84));
    body.setColorAt(1, QColor(4, 18, 40));
    p.fillPath(outline, body);
    p.setClipPath(outline);

    // Title band with the window's name.
    Band(p, QRect(0, 0, kWidth, 30));
    p.setFont(Song(15, true));
    p.setPen(kTitle);
    p.drawText(QRect(16, 0, 300, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("我的战队"));

    // The team's headings over its four figures.
    p.setFont(Song(13));
    const int infoLeft[] = {16, 144, 288, 472};
    const char* infoHeading[] = {"战队名字", "比赛场次", "胜场/负场", "战队积分"};
    for (int i = 0; i < 4; ++i) {
        Band(p, QRect(infoLeft[i], 46, 130, 22));
        Words(p, QRect(infoLeft[i], 46, 130, 22), QString::fromUtf8(infoHeading[i]));
        Well(p, QRect(infoLeft[i], 70, 130, 21));
    }

    // The member list's column headings, over the columns' places.
    Band(p, QRect(5, 106, 630, 24));
    const struct {
        int left, width;
        const char* text;
    } columns[] = {{23, 100, "角色名"},   {123, 70, "Korvath代号"}, {193, 85, "个人等级"}, {278, 95, "胜场/负场"},
                   {373, 100, "比赛积分"}, {473, 60, "状态"},         {533, 60, "允许出征"}};
    p.setFont(Song(12));
    for (const auto& c : columns) Words(p, QRect(5 + c.left, 106, c.width, 24), QString::fromUtf8(c.text));
    p.setPen(kWellEdge);
    p.drawRect(QRect(4, 131, 632, 242));

    // The chat view's frame and the send bar.
    Band(p, QRect(5, 414, 630, 16));
    p.setFont(Song(11));
    Words(p, QRect(12, 414, 200, 16), QStringLiteral("战队聊天"), Qt::AlignLeft);
    Well(p, QRect(10, 430, 618, 133));
    Band(p, QRect(5, 563, 630, 26));
    Well(p, QRect(37, 564, 372, 21));

    p.setClipping(false);
    p.setPen(kEdge);
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline.translated(-0.5, -0.5));
    return ground;
}

}  // namespace

const QImage& WarChatGround() {
    static const QImage ground = Paint();
    return ground;
}

}  // namespace korvath::social
