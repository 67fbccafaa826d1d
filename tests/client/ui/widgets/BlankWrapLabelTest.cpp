#include "TestApp.h"
#include "client/ui/widgets/BlankWrapLabel.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace korvath {
namespace {

QFont WrapFont() {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(16);
    return font;
}

TEST(BlankWrapLabelTest, LinesBreakBetweenBlankSeparatedWords) {
    test::WindowTestApp();
    const QFont font = WrapFont();
    const QFontMetrics metrics(font);
    // Each box is as wide as the text of `fitting` needs, and a pixel more.
    const struct {
        const char* text;
        const char* fitting;
        QStringList lines;
    } cases[] = {
        {"", "确定", {}},
        {"确定", "确定", {"确定"}},
        {"aa bb cc", "aa bb", {"aa bb", "cc"}},
        // Wrapped anywhere, 确定 would end the first line and 跟随 start the next.
        {"您的好友 确定跟随", "您的好友 确定", {"您的好友", "确定跟随"}},
        {"好友 vip_2 在房间 新手区一", "好友 vip_2 在房间", {"好友 vip_2 在房间", "新手区一"}},
        // A word wider than the box flows on from where its line stands.
        {"ab 一二三四五六七", "ab 一二三", {"ab 一二三", "四五六七"}},
        {"abcdefghij", "abcde", {"abcde", "fghij"}},
        {"第一行\n第二 行", "第一行第二行", {"第一行", "第二 行"}},
        {"a\n\nb", "a", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const int width = metrics.horizontalAdvance(QString::fromUtf8(c.fitting)) + 1;
        EXPECT_EQ(BlankWrappedLines(text, font, width), c.lines) << c.text;
    }
}

TEST(BlankWrapLabelTest, TheLabelShowsTheLinesOfItsWidth) {
    test::WindowTestApp();
    BlankWrapLabel label;
    label.setFont(WrapFont());
    label.setText(QStringLiteral("您的好友 确定跟随"));
    label.resize(QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("您的好友 确定")) + 1, 60);
    EXPECT_EQ(label.Lines(), (QStringList{"您的好友", "确定跟随"}));
    label.resize(400, 60);
    EXPECT_EQ(label.Lines(), QStringList{"您的好友 确定跟随"});
}

}  // namespace
}  // namespace korvath
