#include "client/shell/frmMenu.h"

#include "client/shellmain/PageFrame.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"

#include <QAction>
#include <QMenu>
#include <vector>

namespace korvath {
namespace {

QMenu* MakeMenu(frmMenu* owner, const QString& name, const std::vector<const char*>& items) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(name);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const QString text = QString::fromUtf8(items[i]);
        QAction* action = text == QLatin1String("-") ? menu->addSeparator() : menu->addAction(text);
        if (text == QLatin1String("-")) continue;
        QObject::connect(action, &QAction::triggered, owner, [owner, name, i] { owner->Chosen(name, i); });
    }
    return menu;
}

}  // namespace

frmMenu::frmMenu() {
    hide();
    FriendMenu = MakeMenu(this, QStringLiteral("FriendMenu"),
                          {"复制昵称", "私人聊天", "-", "邀请组队", "拉进房间", "好友追踪", "详细信息", "-", "删除好友"});
    RoomPlayerMenu2 = MakeMenu(this, QStringLiteral("RoomPlayerMenu2"),
                               {"复制昵称", "私人聊天", "-", "邀请组队", "加为好友", "详细信息", "-", "黑名单", "投诉举报"});
    Friend2Menu = MakeMenu(this, QStringLiteral("Friend2Menu"),
                           {"复制昵称", "私人聊天", "-", "邀请组队", "拉进房间", "好友追踪", "详细信息", "-", "删除好友"});
    WarChatMenu = MakeMenu(this, QStringLiteral("WarChatMenu"), {"剔除队友", "加为好友"});
    EnterForm(QLatin1String(kFormName), this);
}

frmMenu::~frmMenu() {
    LeaveForm(QLatin1String(kFormName), this);
}

void frmMenu::Chosen(const QString& menu, int index) {
    if (!owner_) return;
    MenuItemClick(menu, index, caller_);
}

QMenu* frmMenu::Menu(const QString& name) const {
    if (name == FriendMenu->objectName()) return FriendMenu;
    if (name == RoomPlayerMenu2->objectName()) return RoomPlayerMenu2;
    if (name == Friend2Menu->objectName()) return Friend2Menu;
    if (name == WarChatMenu->objectName()) return WarChatMenu;
    return nullptr;
}

bool frmMenu::PopupMenu(const QString& name, const std::array<bool, kItems>& visible, const QPoint& at,
                        const MenuCaller& caller, QObject* owner) {
    QMenu* menu = Menu(name);
    if (!menu) {
        WriteLog(QStringLiteral("frmMenu: no menu \"%1\"").arg(name));
        return false;
    }
    caller_ = caller;
    owner_ = owner;
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < kItems && i < actions.size(); ++i) actions[i]->setVisible(visible[i]);
    menu->popup(at);
    return true;
}

frmMenu& LoadedMenu() {
    if (auto* menu = qobject_cast<frmMenu*>(PageInstance(frmMenu::kFormName))) return *menu;
    return *new frmMenu();
}

}  // namespace korvath
