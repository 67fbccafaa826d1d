#include "client/app/ShellMenuInstalls.h"
#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomPlayers.h"
#include "client/shell/ExitDialogWindow.h"
#include "client/shell/MenuActionCalls.h"
#include "client/shell/PlayerCacheCalls.h"
#include "client/shell/ShellWindows.h"
#include "client/shell/frmMenu.h"
#include "client/shell/frmPlayerInfo.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/HeadPictures.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "tests/client/app/MainWindowTestSupport.h"
#include "tests/client/ui/screenshot/Screenshot.h"
#include "tests/client/ui/screenshot/WhiteCorners.h"

#include "platform/paths/ProgramPaths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>

namespace korvath::test {
namespace {

// The shell's windows inside a stand-in main window of the main window's
// size, on the program's skin.
class ShellWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        ResetSharedState();
        const QString program = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
        SkinImageList().SetPath(program + QStringLiteral("\\skin\\"));
        // Head pictures come from the program folder's cache, here only its placeholder.
        QDir().mkpath(folder_.filePath(QStringLiteral("UserHeadPhoto")));
        QFile::copy(program + QStringLiteral("/UserHeadPhoto/0.gif"), folder_.filePath(QStringLiteral("UserHeadPhoto/0.gif")));
        platform::SetProgramFolder(folder_.path());
        main_.resize(1000, 680);
        main_.setStyleSheet(QStringLiteral("background: #0b2440;"));
        ProgramWindows().Forms.insert(QStringLiteral("frmmain"), &main_);
        ProgramWindows().MainWidth = 1000 * 15;
        ProgramWindows().MainHeight = 680 * 15;
        InstallShellWindows(QString());
        InstallShellMenuCalls();
        main_.show();
        main_.activateWindow();
        QApplication::setActiveWindow(&main_);
    }
    void TearDown() override {
        delete LoadedForm(frmPlayerInfo::kFormName);
        delete LoadedForm(frmMenu::kFormName);
        ProgramWindows().Forms.remove(QStringLiteral("frmmain"));
        platform::SetProgramFolder(QString());
        PlayerLists() = {};
        InstallMenuActionCalls({});
        InstallPlayerCacheCalls({});
        ResetSharedState();
    }
    frmPlayerInfo& Card() {
        auto* card = qobject_cast<frmPlayerInfo*>(LoadedForm(frmPlayerInfo::kFormName));
        EXPECT_NE(card, nullptr);
        return *card;
    }
    static QStringList Texts(const frmPlayerInfo& card) {
        QStringList texts;
        for (QLabel* label : card.lbInfo) texts << label->text();
        return texts;
    }
    static PlayerRecord Player(const char* name, int16_t level) {
        PlayerRecord p;
        p.name = QString::fromUtf8(name);
        p.level = level;
        p.headId = 0;
        return p;
    }

    QTemporaryDir folder_;
    QWidget main_;
};

TEST_F(ShellWindowsTest, TheCardShowsACachedPlayerFocusedAndAStrangerByNameAlone) {
    PlayerLists().PlayerCache.Add(Player("八个汉字的长名字", 27));
    EXPECT_TRUE(ShowPlayerInRoom(QStringLiteral("八个汉字的长名字"), 10, 20));
    frmPlayerInfo& card = Card();
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.pos(), QPoint(10, 20));  // 150, 300 twips
    EXPECT_EQ(card.size(), QSize(202, 79));
    EXPECT_EQ(card.windowTitle(), QStringLiteral("八个汉字的长名字"));
    EXPECT_EQ(Texts(card), (QStringList{"八个汉字的长名字", "获取不到", "27", "获取不到"}));
    EXPECT_TRUE(card.hasFocus());
    EXPECT_FALSE(card.imghead->pixmap().isNull());  // the placeholder while his picture is fetched
    EXPECT_FALSE(SaveScreenshot(card, QStringLiteral("player_card_full")).isEmpty());

    // Anywhere else takes the focus: the card goes.
    QLineEdit other(&main_);
    other.show();
    other.setFocus();
    EXPECT_FALSE(card.isVisible());

    EXPECT_FALSE(ShowPlayerInRoom(QStringLiteral("路人甲"), 380, 169));
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.pos(), QPoint(380, 169));
    EXPECT_EQ(Texts(card), (QStringList{"路人甲", "", "", ""}));
    EXPECT_TRUE(card.imghead->pixmap().isNull());
    EXPECT_FALSE(card.hasFocus());
    EXPECT_FALSE(SaveScreenshot(card, QStringLiteral("player_card_name_only")).isEmpty());
}

TEST_F(ShellWindowsTest, TheCardTakesOnlyItsOwnPlayersDownloadedHeadPicture) {
    PlayerRecord player = Player("路人甲", 9);
    player.headId = 27;
    PlayerLists().PlayerCache.Add(player);
    ShowPlayerInRoom(player.name, 10, 20);
    const QSize placeholder = Card().imghead->pixmap().size();
    // Two pictures arrive: another player's, then his.
    const QString skin = qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("/skin/btn/");
    QFile::copy(skin + QStringLiteral("sure1.gif"), folder_.filePath(QStringLiteral("UserHeadPhoto/28.gif")));
    QFile::copy(skin + QStringLiteral("cancel1.gif"), folder_.filePath(QStringLiteral("UserHeadPhoto/27.gif")));
    ShowDownloadedHeadPic(QStringLiteral("frmPlayer_0_0_28"));
    EXPECT_EQ(Card().imghead->pixmap().size(), placeholder);
    ShowDownloadedHeadPic(QStringLiteral("frmPlayer_0_0_27"));
    EXPECT_EQ(Card().imghead->pixmap().size(), QSize(72, 26));
}

TEST_F(ShellWindowsTest, ADetailsAnswerRedrawsTheCardOfItsPlayerAndHidesAnothers) {
    ShowPlayerInRoom(QStringLiteral("路人甲"), 380, 169);
    frmPlayerInfo& card = Card();
    AddPlayer2XRoom(Player("路人甲", 9));
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(card.pos(), QPoint(380, 169));
    EXPECT_EQ(Texts(card), (QStringList{"路人甲", "获取不到", "9", "获取不到"}));

    // An answer already cached changes nothing; another player's hides the card.
    AddPlayer2XRoom(Player("路人甲", 50));
    EXPECT_EQ(Texts(card)[2], QStringLiteral("9"));
    AddPlayer2XRoom(Player("路人乙", 3));
    EXPECT_FALSE(card.isVisible());
    // Hidden, a further answer leaves it hidden.
    AddPlayer2XRoom(Player("路人丙", 4));
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(PlayerLists().PlayerCache.UpperBound(), 3);
}

TEST_F(ShellWindowsTest, TheExitDialogAndTheMenusLookTheirPart) {
    MainTimers timers;
    ExitDialogWindow exit(&main_, timers);
    exit.Display();
    EXPECT_EQ(exit.size(), QSize(396, 205));
    EXPECT_EQ(exit.pos(), QPoint(302, 237));
    EXPECT_EQ(exit.btnChange->pos(), QPoint(24, 168));
    EXPECT_EQ(exit.btnClose->pos(), QPoint(368, 8));
    EXPECT_EQ(exit.btnCancel->size(), QSize(108, 30));
    EXPECT_FALSE(SaveScreenshot(exit, QStringLiteral("exit_dialog")).isEmpty());
    EXPECT_EQ(PaleCorners(exit), "");
    exit.btnCancel->Click();
    EXPECT_FALSE(exit.isVisible());

    frmMenu& menus = LoadedMenu();
    const std::array<bool, frmMenu::kItems> all{true, true, true, true, true, true, true, true, true};
    const struct {
        const char* name;
        std::array<bool, frmMenu::kItems> visible;
        const char* shot;
    } cases[] = {
        {"FriendMenu", all, "menu_friend"},
        {"Friend2Menu", {true, true, true, false, true, true, false, true, true}, "menu_friend_tab"},
        {"RoomPlayerMenu2", {true, true, true, true, true, false, true, false, false}, "menu_room_player"},
        {"WarChatMenu", all, "menu_war_team"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(menus.PopupMenu(QLatin1String(c.name), c.visible, main_.mapToGlobal(QPoint(100, 100)), {}, &main_));
        QMenu* menu = menus.Menu(QLatin1String(c.name));
        ASSERT_TRUE(menu->isVisible()) << c.name;
        EXPECT_FALSE(SaveScreenshot(*menu, QLatin1String(c.shot)).isEmpty());
        menu->hide();
    }
    EXPECT_EQ(menus.FriendMenu->actions()[6]->text(), QStringLiteral("详细信息"));
}

}  // namespace
}  // namespace korvath::test
