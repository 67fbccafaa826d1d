#include "client/lobby/frmRoomPlayer.h"

#include "client/shell/frmMenu.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"

#include <QCursor>
#include <QLabel>

namespace korvath {
namespace {

constexpr std::array<QPoint, RoomPlayerPanel::kTabs> kTabPlaces = {{{6, 9}, {73, 11}, {142, 9}}};
constexpr std::array<int, 3> kHeadingLefts = {7, 74, 140};
// Tab pictures carry white lettering, so no colour of them is see-through.
constexpr uint32_t kRoomPlayerNoKeyColour = 0xFF00FF;

Picture RoomPlayerSkin(const QString& name) { return SkinImageList().Picture(name); }

}  // namespace

frmRoomPlayer::frmRoomPlayer()
    : SlotPanel(QLatin1String(kFormName), QSize(215, 518), QStringLiteral("friend\\rBackGround.gif")),
      uLPlayerList{new ucListWidget(this), new ucListWidget(this), new ucListWidget(this)},
      panel_({&uLPlayerList[0]->List(), &uLPlayerList[1]->List(), &uLPlayerList[2]->List()}) {
    panel_.pictures = &RoomPlayerSkin;
    panel_.shown = [this] { Mirror(); };
    for (int t = 0; t < RoomPlayerPanel::kTabs; ++t) {
        auto* tab = new iButton(this);
        tab->move(kTabPlaces[t]);
        tab->SetClickMoveEnable(false);
        tab->SetKeyColor(kRoomPlayerNoKeyColour);
        connect(tab, &iButton::Click, this, [this, t] { FriendImg_Click(static_cast<int16_t>(t)); });
        FriendImg[t] = tab;
    }
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(kHeadingLefts[i], 35, 67, 16);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        // "Korvath代号" fills the 67 pixels at this size.
        QFont font = label->font();
        font.setPixelSize(11);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255); background: rgb(49, 122, 171);"));
        LbNote[i] = label;
    }
    for (int t = 0; t < RoomPlayerPanel::kTabs; ++t) {
        ucListWidget* list = uLPlayerList[t];
        list->setGeometry(6, 53, 204, 456);
        connect(list, &ucListWidget::ItemDblClick, this,
                [this, t] { panel_.uLPlayerList_ItemDblClick(static_cast<int16_t>(t)); });
        connect(list, &ucListWidget::ItemMouseDown, this,
                [this, t](short& Button, short&, float&, float&) { ItemMouseDown(static_cast<int16_t>(t), Button); });
    }
    panel_.initFrame();
    Mirror();
}

void frmRoomPlayer::Mirror() {
    for (int t = 0; t < RoomPlayerPanel::kTabs; ++t) {
        const Picture picture = RoomPlayerSkin(panel_.tabPicture[t]);
        FriendImg[t]->resize(picture ? picture->size() : QSize(67, 26));
        FriendImg[t]->SetMouseInPic(picture);
        FriendImg[t]->SetMouseOutPic(picture);
        uLPlayerList[t]->setVisible(panel_.listVisible[t]);
    }
    for (int i = 0; i < 3; ++i) LbNote[i]->setText(panel_.headings[i]);
}

void frmRoomPlayer::ClearPlayerTabs() {
    panel_.List(0).Clear();
    panel_.List(1).Clear();
    for (int t = 0; t < 2; ++t) uLPlayerList[t]->update();
}

void frmRoomPlayer::ItemMouseDown(int16_t Index, int16_t Button) {
    const std::optional<PanelMenu> menu = panel_.uLPlayerList_ItemMouseDown(Index, Button);
    if (menu)
        LoadedMenu().PopupMenu(menu->name, menu->visible, QCursor::pos(),
                               {&panel_.List(Index), uLPlayerList[Index]->geometry()}, this);
}

}  // namespace korvath
