#include "TestApp.h"
#include "client/ui/widgets/TextLayoutCache.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>

namespace korvath {
namespace {

QFont ListFont(double points, bool underline) {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    font.setUnderline(underline);
    return font;
}

// One cell's text on a fresh image, drawn by `draw` with the font and pen
// set and the painter clipped to `clip` (none when empty).
template <typename Draw>
QImage Cell(const QFont& font, const QRect& clip, Draw draw) {
    QImage image(160 + 20, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0xF7, 0xA3, 0x4F));
    if (!clip.isEmpty()) painter.setClipRect(clip);
    draw(painter);
    return image;
}

// A one-line text box clipped to itself and to `clip` where one is given.
QImage TextBox(const QFont& font, const QString& text, const QRect& box, int align, const QRect& clip = {}) {
    return Cell(font, clip.isEmpty() ? box : box.intersected(clip), [&](QPainter& painter) {
        const Qt::Alignment horizontal = align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width(), Qt::TextSingleLine);
        painter.drawText(box, static_cast<int>(horizontal | Qt::AlignTop) | Qt::TextSingleLine, shown);
    });
}

// The cache clips only where a text's pixels would leave its box; whatever
// the painter's own clip, the text looks as the clipped text box and the
// painter keeps its clip.
TEST(TextLayoutCacheTest, DrawsEveryTextAsAOneLineTextBoxDoesFirstTimeAndAgain) {
    test::WindowTestApp();
    TextLayoutCache cache;
    const QStringList texts{QStringLiteral("队员0001号"), QStringLiteral("20001"), QStringLiteral("12/34"),
                            QStringLiteral("【战队】abc测试"), QStringLiteral("龙之队每晚八点集合训练，不见不散"),
                            QString(), QStringLiteral("a\nb c"), QStringLiteral("x\ty"), QStringLiteral("名\r\n字"),
                            QStringLiteral(" &amp; <b>k</b> "), QStringLiteral("ÅÉgjpq_|"), QStringLiteral("Ǻ̃ḉ̌y̧")};
    // The same texts in other fonts and widths must not come back from an earlier layout.
    for (const QFont& font :
         {ListFont(9, false), ListFont(14, false), ListFont(9, true), ListFont(10.5, true)}) {
        const int height = qCeil(QFontMetricsF(font).height());
        for (const QString& text : texts) {
            for (const QSize size : {QSize(30, height), QSize(80, height), QSize(155, height), QSize(155, height - 5)}) {
                for (int align : {0, 1, 2}) {
                    const QRect box(QPoint(5, 3), size);
                    for (const QRect& clip : {QRect(), box.adjusted(-4, -3, 4, 3), box.adjusted(0, 2, 0, 0)}) {
                        const QImage expected = TextBox(font, text, box, align, clip);
                        for (int pass = 0; pass < 2; ++pass) {
                            bool clipKept = false;
                            const QImage drawn = Cell(font, clip, [&](QPainter& p) {
                                cache.Draw(p, text, box, align);
                                clipKept = p.hasClipping() == !clip.isEmpty() &&
                                           (clip.isEmpty() || p.clipBoundingRect() == QRectF(clip));
                            });
                            const auto where = [&] {
                                return text.toStdString() + " in " + std::to_string(font.pointSizeF()) + " pt" +
                                       (font.underline() ? ", underlined" : "") + ", box " +
                                       std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                                       ", align " + std::to_string(align) + ", clip " +
                                       std::to_string(clip.height()) + ", pass " + std::to_string(pass);
                            };
                            ASSERT_EQ(drawn, expected) << where();
                            ASSERT_TRUE(clipKept) << where();
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace korvath
