#pragma once

#include "client/shell/MenuActions.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>

class QMenu;

namespace korvath {

// The hidden window that holds the shell's popup menus. Each item can be
// shown or hidden on its own before its menu pops up at the pointer; a
// chosen item acts on the selection of the list that popped the menu.
class frmMenu final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmmenu";
    static constexpr int kItems = 9;

    frmMenu();
    ~frmMenu() override;

    // The friend window's menu, and the room player panel's: the room's
    // players and the friends.
    QMenu* FriendMenu = nullptr;
    QMenu* RoomPlayerMenu2 = nullptr;
    QMenu* Friend2Menu = nullptr;
    // The war-team window's member list: "剔除队友", "加为好友".
    QMenu* WarChatMenu = nullptr;

    // The menu of that name, none for another name.
    QMenu* Menu(const QString& name) const;
    // Shows items 0 … 8 of the named menu as `visible` says and pops it up at
    // `at` (screen pixels) for the list `caller`, owned by `owner` (a chosen
    // item does nothing once the owner is gone). False, with a log line, for
    // an unknown menu.
    bool PopupMenu(const QString& name, const std::array<bool, kItems>& visible, const QPoint& at,
                   const MenuCaller& caller, QObject* owner);

    // An item of `menu` was chosen.
    void Chosen(const QString& menu, int index);

private:
    MenuCaller caller_;
    QPointer<QObject> owner_;
};

// The one instance, made on its first use.
frmMenu& LoadedMenu();

}  // namespace korvath
