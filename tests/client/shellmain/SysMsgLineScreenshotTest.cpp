#include "tests/client/app/MainWindowFixture.h"
#include "Screenshot.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/cls_room.h"
#include "client/lobby/frmCommon.h"
#include "client/shellmain/PageFrame.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/SysMsgList.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QRegion>
#include <QStringList>
#include <string>

namespace korvath::test {
namespace {

// The main window's system-message line as the 70 ms tick runs it, with the
// turning logo beside the brand.
class SysMsgLineScreenshotTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        SysMsgList() = {};
        LoadAndShow();
    }
    void TearDown() override {
        SysMsgList() = {};
        MainWindowFixture::TearDown();
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) frm->TimerWork().TimerTessin_Timer();
    }
};

// What the window's widgets paint while it watches, in the window's pixels.
class PaintedArea : public QObject {
public:
    explicit PaintedArea(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintedArea() override { qApp->removeEventFilter(this); }

    QRegion Area() const { return area_; }
    // Each paint, by widget, for a failure's message.
    std::string Describe() const { return painters_.join(QStringLiteral("; ")).toStdString(); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (event->type() != QEvent::Paint || !widget || widget->window() != &window_) return false;
        const QRegion painted = static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(&window_, QPoint()));
        area_ += painted;
        const QRect r = painted.boundingRect();
        painters_ << QStringLiteral("%1 %2 at %3,%4 %5x%6")
                         .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
                         .arg(r.x())
                         .arg(r.y())
                         .arg(r.width())
                         .arg(r.height());
        return false;
    }

private:
    QWidget& window_;
    QRegion area_;
    QStringList painters_;
};

TEST_F(SysMsgLineScreenshotTest, OneMessageRunning) {
    SysMsgList().Append(QStringLiteral("【系统】周末联赛今晚八点开赛，请参赛选手提前进入比赛场。"));
    Ticks(80);
    for (QLabel* label : frm->lblSysMsg) EXPECT_EQ(label->property("Tag").toString(), QStringLiteral("1"));
    EXPECT_LT(frm->lblSysMsg[0]->x(), 800);
    EXPECT_FALSE(SaveScreenshot(*frm, QStringLiteral("main_window_sysmsg_one")).isEmpty());
}

TEST_F(SysMsgLineScreenshotTest, ThreeMessagesRunning) {
    SysMsgList().Append(QStringLiteral("【系统】周末联赛今晚八点开赛"));
    SysMsgList().Append(QStringLiteral("【公告】新版本已发布"));
    SysMsgList().Append(QStringLiteral("【提示】请勿使用外挂"));
    // Until two different messages are on screen together, 400 pixels apart.
    const auto onScreen = [this] {
        QStringList tags;
        for (QLabel* label : frm->lblSysMsg) {
            const QString tag = label->property("Tag").toString();
            if (tag != QLatin1String("0") && label->isVisible() && label->x() < frm->width()) tags << tag;
        }
        return tags;
    };
    int ticks = 0;
    while (onScreen().size() < 2 && ticks < 1000) {
        Ticks(1);
        ++ticks;
    }
    Ticks(60);
    const QStringList shown = onScreen();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_FALSE(SaveScreenshot(*frm, QStringLiteral("main_window_sysmsg_three")).isEmpty());
}

// The tab strip and the back button's strip cover the line: while a
// message runs from under the one to under the other, it shows only in the
// stretch between them.
TEST_F(SysMsgLineScreenshotTest, TheLineShowsOnlyBetweenTheTabsAndTheBackButton) {
    auto room = std::make_shared<cls_room>();
    room->roomName = QStringLiteral("新手区一");
    Catalog().CurRoom = room;
    LoadedPage<frmCommon>().Display();
    ASSERT_TRUE(frm->BackShown());
    const QRect band(0, 157, frm->width(), 24);
    const QImage still = frm->grab(band).toImage();

    SysMsgList().Append(QStringLiteral("【系统】周末联赛今晚八点开赛，请参赛选手提前进入比赛场，迟到者视为弃权，祝各位玩家游戏愉快。"));
    const QLabel& label = *frm->lblSysMsg[0];
    const auto left = [&] { return label.mapTo(frm.get(), QPoint()).x(); };
    const int tabsEnd = frm->picTitle[0]->geometry().right();
    const int backStart = frm->picTitle[1]->x();
    // Well under the tabs by now.
    for (int ticks = 0; ticks < 1000 && (label.isHidden() || left() >= tabsEnd - 100); ++ticks) Ticks(1);
    ASSERT_LT(left(), tabsEnd - 100);
    ASSERT_GT(left() + label.width(), backStart) << "the message stretches from strip to strip";
    EXPECT_FALSE(SaveScreenshot(*frm, QStringLiteral("main_window_sysmsg_room")).isEmpty());

    const QImage running = frm->grab(band).toImage();
    ASSERT_EQ(running.size(), still.size());
    int first = -1;
    int last = -1;
    for (int x = 0; x < running.width(); ++x) {
        for (int y = 0; y < running.height(); ++y) {
            if (running.pixel(x, y) == still.pixel(x, y)) continue;
            if (first < 0) first = x;
            last = x;
            break;
        }
    }
    ASSERT_GE(first, 0) << "the message shows";
    EXPECT_GT(first, tabsEnd) << "nothing of it under the tabs";
    EXPECT_LT(last, backStart) << "nothing of it under the back button or beyond";
}

// Every 70 ms the line moves on: what is painted again is the stretch of the
// window the line shows in, and nothing beside it.
TEST_F(SysMsgLineScreenshotTest, ATickPaintsOnlyTheLinesOwnStretch) {
    auto room = std::make_shared<cls_room>();
    room->roomName = QStringLiteral("新手区一");
    Catalog().CurRoom = room;
    LoadedPage<frmCommon>().Display();
    SysMsgList().Append(QStringLiteral("【系统】周末联赛今晚八点开赛，请参赛选手提前进入比赛场，迟到者视为弃权，祝各位玩家游戏愉快。"));
    SysMsgList().Append(QStringLiteral("【公告】新版本已发布"));
    for (int i = 0; i < 200; ++i) {
        Ticks(1);
        QApplication::processEvents();
    }
    ASSERT_FALSE(frm->lblSysMsg[0]->isHidden() && frm->lblSysMsg[1]->isHidden() && frm->lblSysMsg[2]->isHidden());

    PaintedArea painted(*frm);
    for (int i = 0; i < 5; ++i) {
        Ticks(1);
        QApplication::processEvents();
    }
    const QRect line = frm->sysMsgArea->geometry();
    // The window's whole width around the line: the turning logo above it and
    // the room page's own animations below it go on meanwhile.
    const QRegion around(0, line.top() - line.height(), frm->width(), 3 * line.height());
    EXPECT_FALSE((painted.Area() & line).isEmpty()) << "the line moved";
    EXPECT_TRUE(((painted.Area() & around) - line).isEmpty()) << "painted beside the line: " << painted.Describe();
}

}  // namespace
}  // namespace korvath::test
