#include "TestApp.h"
#include "client/ui/widgets/CachedTextLabel.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

namespace korvath {
namespace {

void Dress(QLabel& label, const QString& text) {
    label.setTextFormat(Qt::PlainText);
    label.setAttribute(Qt::WA_TranslucentBackground);
    QFont font = label.font();
    font.setPointSizeF(10.5);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label.setPalette(palette);
    label.setText(text);
    label.adjustSize();
}

TEST(CachedTextLabel, LooksAsALabelAndDrawsItsTextAgainOnlyWhenTheTextChanges) {
    QWidget parent;
    parent.resize(400, 80);
    CachedTextLabel cached(&parent);
    QLabel plain(&parent);
    Dress(cached, QStringLiteral("系统公告：今晚八点停机维护"));
    Dress(plain, cached.text());
    cached.move(200, 10);
    plain.move(0, 50);
    parent.show();
    QApplication::processEvents();
    QApplication::processEvents();
    const int drawn = cached.Drawn();
    EXPECT_GE(drawn, 1);

    // Moving along the line, as every 70 ms.
    for (int step = 0; step < 20; ++step) {
        cached.move(cached.x() - 3, cached.y());
        QApplication::processEvents();
    }
    EXPECT_EQ(cached.Drawn(), drawn);
    EXPECT_EQ(cached.grab().toImage(), plain.grab().toImage());

    const struct {
        const char* what;
        std::function<void(QLabel&)> change;
    } changes[] = {
        {"text", [](QLabel& l) { l.setText(QStringLiteral("【公告】新版本已发布")); }},
        {"colour",
         [](QLabel& l) {
             QPalette palette = l.palette();
             palette.setColor(QPalette::WindowText, Qt::cyan);
             l.setPalette(palette);
         }},
        {"font", [](QLabel& l) { l.setFont(QFont(l.font().family(), 12)); }},
        {"size", [](QLabel& l) { l.resize(l.width() + 40, l.height()); }},
        {"alignment", [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
    };
    for (const auto& c : changes) {
        const int before = cached.Drawn();
        c.change(cached);
        c.change(plain);
        QApplication::processEvents();
        EXPECT_GT(cached.Drawn(), before) << c.what;
        EXPECT_EQ(cached.grab().toImage(), plain.grab().toImage()) << c.what;
    }
}

}  // namespace
}  // namespace korvath
