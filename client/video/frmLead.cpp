#include "client/video/frmLead.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/Colours.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"

#include <QLabel>
#include <cmath>

namespace korvath {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kWidthTwips = 13500;
constexpr int kHeightTwips = 10500;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kListBackColour = 0x00240B00;  // RGB(0, 11, 36)
constexpr uint32_t kCyan = 0xFFFF00;              // RGB(0, 255, 255)
constexpr int32_t kRowHeight = 30;
constexpr std::array<QPoint, LeadPage::kCategories> kCategoryPlaces = {
    {{24, 0}, {144, 0}, {0, 32}, {0, 144}, {0, 240}, {0, 336}}};

struct TitlePlace {
    int x;
    const char* picture;
};
constexpr std::array<TitlePlace, 4> kTitles = {{{248, "activity\\name.gif"},
                                                {520, "activity\\delay.gif"},
                                                {672, "activity\\price.gif"},
                                                {803, "activity\\addedactivity.gif"}}};

Picture Skin(const QString& path) { return SkinImageList().Picture(path); }

}  // namespace

frmLead::frmLead(QWidget* mainWindow) : SkinnedWindow(mainWindow), uclInfo(new ucListWidget(this)) {
    setObjectName(QLatin1String(kFormName));
    page_ = std::make_unique<LeadPage>(uclInfo->List(), &Skin,
                                       LeadPage::Window{[this] { return isVisible(); }, [this] { ShowCentred(); },
                                                        [this] { Hide(); }});
    initFrame();
    hide();
    EnterForm(QLatin1String(kFormName), this);
    SubFormClass(QLatin1String(kFormName), this);
}

frmLead::~frmLead() {
    LeaveForm(QLatin1String(kFormName), this);
}

void frmLead::initFrame() {
    resize(kWidthTwips / kTwipsPerPixel, kHeightTwips / kTwipsPerPixel);
    SetBackground(Skin(QStringLiteral("activity\\g_ImgList.gif")), FromColorRef(kListBackColour));

    for (int k = 0; k < LeadPage::kCategories; ++k) {
        ibtnFun[k] = new iButton(this);
        ibtnFun[k]->SetKeyColor(kWhite);
        ibtnFun[k]->move(kCategoryPlaces[static_cast<size_t>(k)]);
        connect(ibtnFun[k], &iButton::Click, this, [this, k] {
            page_->ibtnFun_Click(k);
            ShowControls();
        });
    }

    uclInfo->move(32, 97);
    ucList& list = uclInfo->List();
    list.Init({}, 865, 400, {}, {}, {}, {}, Skin(QStringLiteral("reuse\\listBar1.gif")),
              Skin(QStringLiteral("reuse\\listBar2.gif")), Skin(QStringLiteral("reuse\\listBar3.gif")), kRowHeight);
    list.SetBackColor(kListBackColour);
    LeadPage::AddColumns(list);
    connect(uclInfo, &ucListWidget::ItemClick, this, [this] {
        page_->uclInfo_ItemClick();
        ShowControls();
    });
    connect(uclInfo, &ucListWidget::ItemDblClick, this, [this] { page_->uclInfo_ItemDblClick(); });

    const std::array<std::pair<QPoint, QString>, 2> sorts = {
        {{{88, 64}, QStringLiteral("time")}, {{392, 64}, QStringLiteral("tuijian")}}};
    for (int k = 0; k < 2; ++k) {
        const QString& name = sorts[static_cast<size_t>(k)].second;
        iBtnSort[k] = NewSkinButton(this, sorts[static_cast<size_t>(k)].first,
                                    Skin(QStringLiteral("activity\\") + name + QStringLiteral("03.gif")),
                                    Skin(QStringLiteral("activity\\") + name + QStringLiteral("02.gif")));
        connect(iBtnSort[k], &iButton::Click, this, [this, k] { page_->iBtnSort_Click(k); });
    }

    for (size_t t = 0; t < kTitles.size(); ++t) {
        LblTitle[t] = new QLabel(this);
        if (const Picture picture = Skin(QLatin1String(kTitles[t].picture))) {
            LblTitle[t]->setPixmap(QPixmap::fromImage(*picture));
        }
        LblTitle[t]->move(kTitles[t].x, 64);
        LblTitle[t]->adjustSize();
    }

    ibtClose =
        NewSkinButton(this, {880, 10}, Skin(QStringLiteral("btn\\closeXX1.gif")), Skin(QStringLiteral("btn\\closeXX2.gif")));
    connect(ibtClose, &iButton::Click, this, [this] { page_->ShutDown(); });

    LblName = new QLabel(this);
    LblName->setTextFormat(Qt::PlainText);
    LblName->setAlignment(Qt::AlignCenter);
    LblName->setAttribute(Qt::WA_TranslucentBackground);
    QFont font = LblName->font();
    font.setPointSize(10);
    LblName->setFont(font);
    QPalette palette = LblName->palette();
    palette.setColor(QPalette::WindowText, FromColorRef(kCyan));
    LblName->setPalette(palette);
    LblName->setGeometry(45, 510, 120, 20);
    ShowControls();
}

void frmLead::ShowControls() {
    for (int k = 0; k < LeadPage::kCategories; ++k) {
        ibtnFun[k]->SetMouseOutPicSized(Skin(page_->CategoryPicture(k)));
        ibtnFun[k]->SetMouseInPic(Skin(LeadPage::CategoryHoverPicture(k)));
    }
    LblName->setText(page_->LblName);
}

void frmLead::Display() {
    page_->Display();
    ShowControls();
}

void frmLead::ShowLead(int gameId, int ttype) { page_->ShowLead(gameId, ttype); }

void frmLead::ShutDown() { page_->ShutDown(); }

void frmLead::ShowCentred() {
    const WindowRegistry& windows = ProgramWindows();
    const auto pixels = [](double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); };
    move(pixels((windows.MainWidth - kWidthTwips) / 2.0), pixels((windows.MainHeight - kHeightTwips) / 2.0));
    show();
    raise();
}

void frmLead::Hide() {
    QWidget* main = parentWidget();
    if (main && main->isVisible() && !(main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
        !IsWar3Foreground())
        main->activateWindow();
    hide();
}

}  // namespace korvath
