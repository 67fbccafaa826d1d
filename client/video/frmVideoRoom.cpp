#include "client/video/frmVideoRoom.h"

#include "client/catalog/GameTable.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"

#include <QLineEdit>

namespace korvath {
namespace {

Picture Skin(const QString& name) { return SkinImageList().Picture(name); }

}  // namespace

frmVideoRoom::frmVideoRoom()
    : PageFrame(QLatin1String(kFormName), 2, QStringLiteral("videoroom\\vBackGround.gif")),
      vList(new ucListWidget(this)),
      page_(vList->List()) {
    initFrame();
    SubFormClass(QLatin1String(kFormName), this);
}

void frmVideoRoom::initFrame() {
    resize(969, 522);
    // In the title's row: at (840, 4) it sat right under the main window's own
    // back tag and the two read as one control.
    btnBack =
        NewSkinButton(this, {700, 28}, Skin(QStringLiteral("videoroom\\back1.gif")), Skin(QStringLiteral("videoroom\\back2.gif")));
    connect(btnBack, &iButton::Click, this, [this] { page_.btnBack_Click(); });

    vList->move(52, 96);
    page_.initFrame(Skin);
    connect(vList, &ucListWidget::ItemDblClick, this, [this] { page_.vList_ItemDblClick(); });

    txtSearch = new QLineEdit(this);
    txtSearch->setGeometry(156, 354, 198, 17);
    txtSearch->setFrame(false);
    txtSearch->setStyleSheet(QStringLiteral("background: rgb(5, 151, 180); color: rgb(255, 255, 255);"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    txtSearch->setFont(font);
}

void frmVideoRoom::ShutDown() {
    QWidget* main = window();
    if (main && main != this && main->isVisible() && main->windowState() == Qt::WindowNoState && !IsWar3Foreground())
        main->setFocus();
    hide();
    HidePageAreaUnlessPageCurrent();
}

QString frmVideoRoom::TabCaption() const {
    const RoomRef& room = Catalog().CurRoom;
    return QLatin1Char(' ') + (room ? room->roomName : QString()) + QLatin1Char(' ');
}

}  // namespace korvath
