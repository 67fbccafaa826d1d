// The game settings in the room: the hotkey tab from the title button, a
// key typed into it and uploaded, then the path tab and its drive search.
#include "RoadFixture.h"

#include "client/catalog/GameTable.h"
#include "client/game/actionbar/frmEnterWar.h"
#include "client/lobby/SlotPanel.h"
#include "client/settings/ClickImage.h"
#include "client/settings/KeyBoxEdit.h"
#include "client/settings/MountTable.h"
#include "client/settings/SearchPanel.h"
#include "client/settings/SetPathWindow.h"
#include "client/settings/War3KeyWindow.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/widgets/iButton.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

namespace korvath::road {
namespace {

// The default layout with hero 1 on Q, as the stored text form carries it.
QByteArray DefaultsWithQ() {
    QByteArray text = "112,81,113,113,114,114,115,115,";
    for (int i = 0; i < 8; ++i) text += "0,";
    text += "103,103,104,104,100,100,101,101,97,97,98,98";
    for (int i = 0; i < 40; ++i) text += ",0";
    return text;
}

void MakeFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}

TEST_F(Road, GameSettingsInTheRoom) {
    frmMain& main = StartLoggedInWithRoomLine();
    // The fixture disk is the only local disk the drive search sees.
    QTemporaryDir fixtureDisk;
    ASSERT_TRUE(fixtureDisk.isValid());
    const QString disk = fixtureDisk.path() + QLatin1Char('/');
    const QString war3 = disk + QStringLiteral("Games/Warcraft III/War3.exe");
    MakeFile(war3);
    MakeFile(disk + QStringLiteral("Games/Warcraft III/War3.mpq"));
    MakeFile(disk + QStringLiteral("Trash/war3.exe"));
    SetMountTableSource([disk] { return QStringLiteral("/dev/road %1 ext4 rw 0 0\n").arg(disk.chopped(1)); });
    // The user's saved record, as the login reply makes it.
    SetCfg(tester_.account);
    SaveUserCfg();

    StartRoomEntry(1, 1);
    const auto entered = [&] {
        for (const testkit::ServerMessage& m : links_->Room().Received()) {
            if (m.cmdType == 2) return true;
        }
        return false;
    };
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the entry", entered));
    ASSERT_TRUE(bound_.WaitUntil("the client enters room 1", [&] { return InRoom(); }));

    // Title button 2 opens the hotkey tab with the stored (default) layout.
    Click(main.iButTitle[2]);
    War3KeyWindow& keys = War3KeyWindow::Loaded();
    ASSERT_TRUE(keys.isVisible());
    EXPECT_EQ(keys.parentWidget(), &main);
    EXPECT_EQ(keys.txtHero(0)->text(), QStringLiteral("F1"));

    // Hero 1 takes Q; the save stores it and hides the tab.
    keys.txtHero(0)->setFocus();
    QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    QApplication::sendEvent(keys.txtHero(0), &q);
    EXPECT_EQ(keys.txtHero(0)->text(), QStringLiteral("Q"));
    Click(keys.iButWarKey(1));
    EXPECT_FALSE(keys.isVisible());
    QFile saved(program_.filePath(QStringLiteral("userconfig.xml")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("keycode1=\"" + DefaultsWithQ() + "\""));
    // The path tab's header shows the path tab where the hotkey tab stood.
    Click(main.iButTitle[2]);
    ASSERT_TRUE(keys.isVisible());
    const QPoint place = keys.pos();
    Click(keys.imgWarKeyBut(1));
    SetPathWindow& path = SetPathWindow::Loaded();
    ASSERT_TRUE(path.isVisible());
    EXPECT_FALSE(keys.isVisible());
    EXPECT_EQ(path.pos(), place);

    // A search of the fixture disk lists its War3; Take, then OK stores it.
    Click(path.iButSet[1]);
    ASSERT_TRUE(path.picSearch->isVisible());
    Click(path.picSearch->iButSet[0]);
    ASSERT_EQ(path.picSearch->listresult->count(), 1);
    EXPECT_EQ(path.picSearch->listresult->item(0)->text(), war3);
    EXPECT_EQ(boxes_.last(), QStringLiteral("搜索完毕，请选择一个合适的运行程序"));
    path.picSearch->listresult->setCurrentRow(0);
    Click(path.picSearch->iButSet[3]);
    EXPECT_EQ(path.Text1->text(), war3);
    Click(path.iButSet[2]);
    EXPECT_FALSE(path.isVisible());
    QFile config(program_.filePath(QStringLiteral("userconfig.xml")));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_TRUE(config.readAll().contains("gamepath=\"" + QFile::encodeName(war3) + "\""));

    // The action bar's side buttons: each opens its tab where the other one
    // stood, wherever the user dragged it.
    frmEnterWar& bar = LoadedPanel<frmEnterWar>();
    Click(&bar.SheZhiBut());
    ASSERT_TRUE(path.isVisible());
    const QPoint dragged = path.pos() + QPoint(40, 30);
    path.move(dragged);
    Click(&bar.ChangeKeyBut());
    ASSERT_TRUE(keys.isVisible());
    EXPECT_FALSE(path.isVisible());
    EXPECT_EQ(keys.pos(), dragged);
    keys.move(dragged + QPoint(-25, 20));
    Click(&bar.SheZhiBut());
    ASSERT_TRUE(path.isVisible());
    EXPECT_FALSE(keys.isVisible());
    EXPECT_EQ(path.pos(), dragged + QPoint(-25, 20));
    Click(&bar.SheZhiBut());
    EXPECT_FALSE(path.isVisible());
    SetMountTableSource({});
}

}  // namespace
}  // namespace korvath::road
