#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>

class QMenu;

namespace korvath {

// The hidden window that holds the shell's popup menus. Each item can be
// shown or hidden on its own before its menu pops up at the pointer.
class frmMenu final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmmenu";
    static constexpr int kItems = 9;

    frmMenu();
    ~frmMenu() override;

    // The room player panel's menus: the room's players and the friends.
    QMenu* RoomPlayerMenu2 = nullptr;
    QMenu* Friend2Menu = nullptr;

    // The menu of that name, none for another name.
    QMenu* Menu(const QString& name) const;
    // Shows items 0 … 8 of the named menu as `visible` says and pops it up at
    // `at` (screen pixels). False, with a log line, for an unknown menu.
    bool PopupMenu(const QString& name, const std::array<bool, kItems>& visible, const QPoint& at);

    // An item of `menu` was chosen.
    void Chosen(const QString& menu, int index);

signals:
    // An item was chosen: the menu's name and the item's index.
    void ItemClick(const QString& menu, int index);
};

// The one instance, made on its first use.
frmMenu& LoadedMenu();

}  // namespace korvath
