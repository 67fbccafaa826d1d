#include "client/social/widgets/frmFriend.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/shell/frmMenu.h"
#include "client/shellmain/FormOutsideMain.h"
#include "client/social/FriendRoster.h"
#include "client/social/FriendRows.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/Colours.h"
#include "client/ui/widgets/SongFont.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"

#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace korvath::social {
namespace {

constexpr int kFriendTwipsPerPixel = 15;
constexpr QSize kFriendSize(5190 / kFriendTwipsPerPixel, 5895 / kFriendTwipsPerPixel);
constexpr QPoint kHome(405 / kFriendTwipsPerPixel, 2625 / kFriendTwipsPerPixel);
constexpr uint32_t kCounterColour = 119 | (186 << 8) | (253 << 16);
constexpr uint32_t kSearchGround = 3 | (47 << 8) | (94 << 16);

Picture FriendSkin(const QString& path) { return SkinImageList().Picture(path); }

}  // namespace

frmFriend::frmFriend(QWidget* mainWindow)
    : SkinnedWindow(mainWindow), UcLvFriend(new ucListWidget(this)), panel_(UcLvFriend->List()) {
    setObjectName(QLatin1String(kFormName));
    initFrame();
    hide();
    EnterForm(QLatin1String(kFormName), this);
    SetFriendPanel(&panel_);
    SubFormClass(QStringLiteral("frmFriend"), this);
    // A chat login that came before the window could load left its friends
    // in the list only.
    if (FriendRoster().FriendCount() > 0) {
        panel_.AddFriendToList();
        panel_.ShowFriendNum();
    }
}

frmFriend::~frmFriend() {
    SetFriendPanel(nullptr);
    LeaveForm(QLatin1String(kFormName), this);
}

void frmFriend::initFrame() {
    resize(kFriendSize);
    SetBackground(FriendSkin(QStringLiteral("frmFriend\\frmFriend.GIF")), FromColorRef(FriendPanel::kBackColor));
    ShapeToBackground();

    btnClose = NewSkinButton(this, {303, 0}, FriendSkin(QStringLiteral("btn\\xx1.gif")), FriendSkin(QStringLiteral("btn\\xx2.gif")));
    connect(btnClose, &iButton::Click, this, [this] { imgFriendBut_Click(0); });

    UcLvFriend->setGeometry(6, 49, 334, 286);
    panel_.initFrame(FriendSkin(QStringLiteral("reuse\\listBar1.gif")), FriendSkin(QStringLiteral("reuse\\listBar2.gif")),
                     FriendSkin(QStringLiteral("reuse\\listBar3.gif")));
    connect(UcLvFriend, &ucListWidget::ItemDblClick, this, [this] { panel_.ItemDblClick(); });
    connect(UcLvFriend, &ucListWidget::ItemMouseDown, this,
            [this](short& Button, short&, float&, float&) { UcLvFriend_ItemMouseDown(Button); });

    lbNum = new QLabel(this);
    lbNum->setTextFormat(Qt::PlainText);
    lbNum->setAttribute(Qt::WA_TranslucentBackground);
    lbNum->setFont(SongFont(9));
    QPalette counter = lbNum->palette();
    counter.setColor(QPalette::WindowText, FromColorRef(kCounterColour));
    lbNum->setPalette(counter);
    lbNum->move(209, 5);
    const auto showCounter = [this](const QString& text) {
        lbNum->setText(text);
        lbNum->adjustSize();
    };
    showCounter(panel_.lbNum());
    panel_.counterChanged = showCounter;

    txtSearchName = new QLineEdit(this);
    txtSearchName->setGeometry(10, 363, 291, 17);
    txtSearchName->setFont(SongFont(10));
    txtSearchName->setFrame(false);
    QPalette search = txtSearchName->palette();
    search.setColor(QPalette::Base, FromColorRef(kSearchGround));
    search.setColor(QPalette::Text, Qt::white);
    txtSearchName->setPalette(search);

    const Picture searchPicture = FriendSkin(QStringLiteral("frmfriend\\search.gif"));
    iBsearch = NewSkinButton(this, {311, 362}, searchPicture, searchPicture);
    connect(iBsearch, &iButton::Click, this, [this] { imgFriendBut_Click(1); });
}

void frmFriend::imgFriendBut_Click(int Index) {
    if (Index == 0) ShutDown();
    if (Index == 1) panel_.SearchName(txtSearchName->text());
}

void frmFriend::UcLvFriend_ItemMouseDown(short Button) {
    const std::optional<bool> invite = panel_.ItemMouseDown(Button);
    if (!invite) return;
    std::array<bool, frmMenu::kItems> visible{};
    visible.fill(true);
    visible[3] = *invite;
    LoadedMenu().PopupMenu(QStringLiteral("FriendMenu"), visible, QCursor::pos(),
                           {&UcLvFriend->List(), UcLvFriend->geometry()}, this);
}

bool frmFriend::CheckOnLine(const QString& name) const { return korvath::CheckOnLine(name); }

void frmFriend::Display() {
    if (isHidden()) {
        move(kHome);
        show();
    }
    // A window dragged away comes back to its place; one partly outside
    // stays where it is.
    if (OutsideMain()) move(kHome);
    raise();
}

bool frmFriend::OutsideMain() const {
    const QWidget* main = parentWidget();
    if (!main) return false;
    const QRect window(geometry().topLeft() * kFriendTwipsPerPixel, geometry().size() * kFriendTwipsPerPixel);
    return CheckFormOutsideMain(window, QRect(QPoint(0, 0), main->size() * kFriendTwipsPerPixel));
}

void frmFriend::ShutDown() {
    QWidget* main = parentWidget();
    if (main && main->isVisible() && !(main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
        !IsWar3Foreground())
        main->activateWindow();
    hide();
}

void frmFriend::BackgroundPressed(QMouseEvent&) { setFocus(); }

}  // namespace korvath::social
