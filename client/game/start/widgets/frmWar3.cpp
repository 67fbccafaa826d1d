/*
 * Builds a fixed 1024 by 725 pixel window whose constructor does all the work: it lays three panes
 * over a stretched background picture and centres one tip label in the movie pane. Nothing changes
 * the layout afterwards, so every position is computed once from the two size constants.
 */
#include "client/game/start/widgets/frmWar3.h"

#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/UiKitState.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace korvath {
namespace {

// 15360 x 10875 twips at 15 twips a pixel.
constexpr int kWidth = 1024;
constexpr int kHeight = 725;

}  // namespace

frmWar3::frmWar3(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("视频直播"));
    setFixedSize(kWidth, kHeight);
    // With no frmmain registered the cast yields null and the window keeps its default icon.
    if (auto* main = qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data())) {
        setWindowIcon(main->windowIcon());
    }
    // Created before the panes, since later siblings stack above earlier ones and the ground must
    // stay beneath.
    imgBack = new QLabel(this);
    imgBack->setGeometry(0, 0, kWidth, kHeight);
    imgBack->setScaledContents(true);
    if (const auto ground = SkinImageList().Picture(QStringLiteral("reuse\\commonBackGround.gif"))) {
        imgBack->setPixmap(QPixmap::fromImage(*ground));
    }
    picLeft = new QWidget(this);
    // The panes tile the window: 200 + 824 = 1024 across, 605 + 120 = 725 down.
    picLeft->setGeometry(0, 0, 200, kHeight - 120);
    picMovie = new QWidget(this);
    picMovie->setGeometry(200, 0, kWidth - 200, kHeight - 120);
    picBottom = new QWidget(this);
    picBottom->setGeometry(0, kHeight - 120, kWidth, 120);
    labLoadTip = new QLabel(QStringLiteral("无视频数据..."), picMovie);
    labLoadTip->setTextFormat(Qt::PlainText);
    labLoadTip->setAlignment(Qt::AlignCenter);
    labLoadTip->setGeometry(0, 0, picMovie->width(), picMovie->height());
    labLoadTip->setStyleSheet(QStringLiteral("color: white;"));
    // Enabled by nothing: the view never plays anything.
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
}

void frmWar3::ShowWar3(const QString&, const QString&) {}

}  // namespace korvath
