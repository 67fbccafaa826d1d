#include "Screenshot.h"
#include "TestApp.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/ucListWidget.h"
#include "testkit/common/PaintCounter.h"

#include <QEvent>
#include <QPainter>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace korvath {
namespace {

using test::SendMouse;

void Wheel(QWidget& widget, int delta) {
    QWheelEvent event(QPointF(20, 20), QPointF(widget.mapToGlobal(QPoint(20, 20))), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&widget, &event);
}

// The list of the room's players: a name, a state and a link, on the skin's
// row pictures when the staged program folder has them.
void FillPlayers(ucListWidget& widget, int rows) {
    cls_ImageList& skin = SkinImageList();
    skin.SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
    ucList& list = widget.List();
    list.Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, skin.Picture(QStringLiteral("reuse\\listBar1.gif")),
              skin.Picture(QStringLiteral("reuse\\listBar2.gif")), skin.Picture(QStringLiteral("reuse\\listBar3.gif")),
              26);
    list.SetBackColor(0x24140B);
    list.AddHeadItem(150, 1, 0, 10, 0xFBF1EA);
    list.AddHeadItem(60, 1, 2, 10, 0x7ABE3D);
    list.AddHeadItem(90, 1, 1, 10, 0xF7A34F, true);
    for (int i = 0; i < rows; ++i) {
        list.Add(QStringLiteral("p%1").arg(i));
        auto row = list.ListItem(i);
        row->SubItem(0)->text = QStringLiteral("玩家%1 & Co").arg(i + 1);
        row->SubItem(1)->text = i % 3 ? QStringLiteral("在线") : QStringLiteral("离线");
        row->SubItem(2)->text = QStringLiteral("加为好友");
        row->SubItem(2)->Link = true;
    }
    list.Refresh();
}

class ListWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WindowTestApp();
        UiKit() = {};
    }
};

TEST_F(ListWidgetTest, PointerEventsBecomeTheListsSignals) {
    ucListWidget widget;
    FillPlayers(widget, 20);
    QStringList events;
    QObject::connect(&widget, &ucListWidget::ItemMouseDown, [&](short& button, short&, float&, float& y) {
        events << QStringLiteral("down %1 %2").arg(button).arg(y);
    });
    QObject::connect(&widget, &ucListWidget::ItemClick, [&] { events << QStringLiteral("click"); });
    QObject::connect(&widget, &ucListWidget::ItemDblClick, [&] { events << QStringLiteral("dblclick"); });

    // The list area starts at (1, 1): row 2 lies at y 53..78 of the widget.
    SendMouse(widget, QEvent::MouseButtonPress, {40, 61}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, {40, 61}, Qt::LeftButton, Qt::NoButton);
    SendMouse(widget, QEvent::MouseButtonDblClick, {40, 61}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseButtonRelease, {40, 61}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(events, (QStringList{"down 1 60", "click", "dblclick"}));
    EXPECT_EQ(widget.List().SelectItem(), widget.List().ListItem(2));

    Wheel(widget, -120);
    Wheel(widget, -60);
    Wheel(widget, -60);
    EXPECT_EQ(widget.List().TopRow(), 2);
    Wheel(widget, 120);
    EXPECT_EQ(widget.List().TopRow(), 1);

    // The down arrow, held, steps with the list's timer.
    const QPoint down = widget.List().PartRects().downBar.center();
    SendMouse(widget, QEvent::MouseButtonPress, down, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(widget.List().TimerBarRunning());
    SendMouse(widget, QEvent::MouseButtonRelease, down, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(widget.List().TimerBarRunning());

    widget.List().SetSelectItem(3);
    EXPECT_FALSE(test::SaveScreenshot(widget, QStringLiteral("list_players")).isEmpty());
}

// Ink of a text drawn alone in a list row.
int InkOf(const QString& text) {
    ucListWidget widget;
    ucList& list = widget.List();
    list.Init(nullptr, 200, 40, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 20);
    list.SetBackColor(0);
    list.AddHeadItem(150, 1, 0, 12, 0xFFFFFF);
    list.Add();
    list.ListItem(0)->SubItem(0)->text = text;
    list.Refresh();
    const QImage image = widget.grab().toImage();
    int ink = 0;
    for (int y = 1; y < 21; ++y) {
        for (int x = 1; x < 150; ++x) ink += qGray(image.pixel(x, y)) > 128 ? 1 : 0;
    }
    return ink;
}

TEST_F(ListWidgetTest, AnAmpersandIsDrawnAsItIs) {
    // As a shortcut mark "&&" would show one "&" and "&" none at all.
    const int one = InkOf(QStringLiteral("&"));
    const int two = InkOf(QStringLiteral("&&"));
    EXPECT_GT(one, 0);
    EXPECT_GT(two, one + one / 2);
}

using testkit::PaintCounter;

TEST_F(ListWidgetTest, ChangesInOneTurnOfTheEventLoopPaintOnceAndShowWhatPaintingAtOnceShows) {
    ucListWidget now, later;
    later.List().SetPaintLater(true);
    FillPlayers(now, 5);
    FillPlayers(later, 5);
    later.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    later.installEventFilter(&counter);
    for (ucListWidget* widget : {&now, &later}) {
        ucList& list = widget->List();
        for (int i = 5; i < 40; ++i) {
            list.Add(QStringLiteral("p%1").arg(i));
            list.ListItem(i)->SubItem(0)->text = QStringLiteral("玩家%1").arg(i + 1);
            list.Refresh();
        }
        list.DeleteFormKey(QStringLiteral("p0"));
        list.ViewUp(2);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(later.grab().toImage(), now.grab().toImage());
}

// The track shows its picture stretched over the list's ground, as drawn
// straight onto it; a new picture or a new height is stretched anew.
TEST_F(ListWidgetTest, TheTrackShowsItsPictureStretchedOverTheGround) {
    const auto picture = [](int seed) {
        QImage image(9, 37, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgba((x * 29 + seed) % 256, y * 7 % 256, (x * y + seed) % 256, (x + y) * 6 % 256));
        }
        return std::make_shared<const QImage>(image);
    };
    ucListWidget widget;
    ucList& list = widget.List();
    const Picture first = picture(0);
    const Picture second = picture(90);
    for (const auto& [track, height] :
         {std::pair{first, 286}, std::pair{first, 286}, std::pair{second, 286}, std::pair{second, 143}}) {
        list.Init(nullptr, 334, height, nullptr, nullptr, nullptr, track, nullptr, nullptr, nullptr, 26);
        list.SetBackColor(0x24140B);
        const ucList::Parts& parts = list.PartRects();
        const QRect at = parts.track;
        ASSERT_GT(at.height(), track->height() * 3) << height;
        QImage expected(at.size(), QImage::Format_RGB32);
        expected.fill(QColor(0x0B, 0x14, 0x24));
        QPainter(&expected).drawImage(QRect(QPoint(), at.size()), *track);
        // The arrows lie over the track's ends.
        const QRect open(at.left(), parts.upBar.bottom() + 1, at.width(), parts.downBar.top() - parts.upBar.bottom() - 1);
        const QImage shown = widget.grab().toImage().copy(open).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, expected.copy(open.translated(-at.topLeft())))
            << (track == first ? "first" : "second") << " picture, height " << height;
    }
}

}  // namespace
}  // namespace korvath
