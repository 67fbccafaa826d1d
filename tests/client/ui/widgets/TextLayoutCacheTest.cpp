#include "TestApp.h"
#include "client/ui/widgets/TextLayoutCache.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace korvath {
namespace {

QFont ListFont(double points, bool underline) {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(points);
    font.setUnderline(underline);
    return font;
}

// One cell's text on a fresh image, drawn by `draw` with the font and pen set.
template <typename Draw>
QImage Cell(const QFont& font, const QRect& box, Draw draw) {
    QImage image(box.right() + 20, box.bottom() + 10, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0xF7, 0xA3, 0x4F));
    painter.setClipRect(box);
    draw(painter);
    return image;
}

QImage TextBox(const QFont& font, const QString& text, const QRect& box, int align) {
    return Cell(font, box, [&](QPainter& painter) {
        const Qt::Alignment horizontal = align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width(), Qt::TextSingleLine);
        painter.drawText(box, static_cast<int>(horizontal | Qt::AlignTop) | Qt::TextSingleLine, shown);
    });
}

TEST(TextLayoutCacheTest, DrawsEveryTextAsAOneLineTextBoxDoesFirstTimeAndAgain) {
    test::WindowTestApp();
    TextLayoutCache cache;
    const QStringList texts{QStringLiteral("队员0001号"), QStringLiteral("20001"), QStringLiteral("12/34"),
                            QStringLiteral("【战队】abc测试"), QStringLiteral("龙之队每晚八点集合训练，不见不散"),
                            QString(), QStringLiteral("a\nb c"), QStringLiteral("x\ty"), QStringLiteral("名\r\n字"),
                            QStringLiteral(" &amp; <b>k</b> ")};
    // The same texts in other fonts and widths must not come back from an earlier layout.
    for (const QFont& font :
         {ListFont(9, false), ListFont(14, false), ListFont(9, true), ListFont(10.5, true)}) {
        const int height = qCeil(QFontMetricsF(font).height());
        for (const QString& text : texts) {
            for (int width : {30, 80, 155}) {
                for (int align : {0, 1, 2}) {
                    const QRect box(5, 3, width, height);
                    const QImage expected = TextBox(font, text, box, align);
                    for (int pass = 0; pass < 2; ++pass) {
                        const QImage drawn = Cell(font, box, [&](QPainter& p) { cache.Draw(p, text, box, align); });
                        ASSERT_EQ(drawn, expected) << text.toStdString() << " in " << font.pointSizeF() << " pt"
                                                   << (font.underline() ? ", underlined" : "") << ", width " << width
                                                   << ", align " << align << ", pass " << pass;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace korvath
