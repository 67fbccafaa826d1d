#include "SettingsFixture.h"

#include "client/catalog/GameTable.h"
#include "client/game/start/GetUsefulPath.h"
#include "client/settings/GamePathForm.h"
#include "client/shellmain/UserConfig.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>

namespace {

using korvath::GamePathForm;

class PathTab : public settingstest::SettingsFixture {
protected:
    GamePathForm Make() {
        return GamePathForm({[this](const QString& m) { messages_ << m; }, korvath::GetUsefulPath},
                            {[] { return QString(); }, [] {}, korvath::GetUsefulPath, [](const QString&) {}});
    }
};

TEST(SettingsTabPlace, OnlyBothLargeChooseTheDefaultPlace) {
    EXPECT_EQ(korvath::SettingsTabPlace(999999, 999999, 15360, 10875), QPoint(303, 2625));
    EXPECT_EQ(korvath::SettingsTabPlace(100000, 200, 15360, 10875), QPoint(100000, 200));
    EXPECT_EQ(korvath::SettingsTabPlace(999999, 0, 15360, 10875), QPoint(999999, 0));
}

TEST_F(PathTab, DisplayFillsOnceAndShowsTheFirstGame) {
    GamePathForm form = Make();
    form.Display(999999, 999999);
    EXPECT_EQ(form.place, QPoint(303, 2625));
    EXPECT_EQ(form.listgame, (QStringList{QStringLiteral("魔兽争霸"), QStringLiteral("符文竞技")}));
    EXPECT_EQ(form.SelGameId, 1);
    EXPECT_EQ(form.lblsetexename, QStringLiteral("(War3.exe)"));
    form.Text1 = QStringLiteral("typed");
    form.Display(5, 5);
    EXPECT_EQ(form.place, QPoint(303, 2625));
    EXPECT_EQ(form.Text1, QStringLiteral("typed"));
}

TEST_F(PathTab, OkTestsThePathAndStoresItTrimmed) {
    struct Case {
        QString text1;
        QString message;
        QString stored;
    };
    const std::vector<Case> cases = {
        {QString(), QStringLiteral("您还没有设置游戏可执行程序的路径。"), QString()},
        {QStringLiteral("   "), QStringLiteral("您设置的执行程序不正确,请重新指定。"), QString()},
        {QStringLiteral("ar3.exe"), QStringLiteral("您设置的执行程序不正确,请重新指定。"), QString()},
        {QStringLiteral("  E:\\Games\\WAR3.EXE  "), QString(), QStringLiteral("E:\\Games\\WAR3.EXE")},
        {QStringLiteral("War3.exe"), QString(), QStringLiteral("War3.exe")},
        {QStringLiteral("/games/mywar3.exe"), QString(), QStringLiteral("/games/mywar3.exe")},
    };
    for (const Case& c : cases) {
        messages_.clear();
        GamePathForm form = Make();
        form.Display(999999, 999999);
        form.Text1 = c.text1;
        form.Text2 = QStringLiteral("  -window  ");
        EXPECT_EQ(form.Ok(), c.message.isEmpty()) << c.text1.toStdString();
        EXPECT_EQ(messages_, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(form.visible, !c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_EQ(korvath::UserConfig().GameCfgList.at(1)->gamepath, c.stored);
            EXPECT_TRUE(ConfigText().contains(QStringLiteral("gamepath=\"%1\"").arg(c.stored)));
            EXPECT_TRUE(ConfigText().contains(QStringLiteral("args=\"-window\"")));
        }
    }
}

TEST_F(PathTab, OkForAGameWithoutRecordAddsOne) {
    korvath::GameInfo game;
    game.id = 3;
    game.ex = QStringLiteral("sc.exe");
    game.name = QStringLiteral("StarVoyage");
    korvath::Catalog().GameList.append(game);
    GamePathForm form = Make();
    form.Display(999999, 999999);
    form.listIndex = 2;
    form.Setexename();
    form.Text1 = QStringLiteral("/g/sc.exe");
    EXPECT_TRUE(form.Ok());
    const korvath::GameCfg* added = korvath::UserConfig().GameCfgList.at(3);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->id, 3);
    EXPECT_EQ(added->gamepath, QStringLiteral("/g/sc.exe"));
    const QString text = ConfigText();
    EXPECT_TRUE(text.contains(QStringLiteral("<g3 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("gamepath=\"/g/sc.exe\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("n=\"3\"")));
}

TEST_F(PathTab, BrowseRefusesUnusableWar3sAndReturnsToTheProgramFolder) {
    const QString good = Touch(QStringLiteral("games/ok/war3.exe"));
    Touch(QStringLiteral("games/ok/war3.mpq"));
    const QString lonely = Touch(QStringLiteral("games/bare/war3.exe"));
    const QString trash = Touch(QStringLiteral("home/.local/share/Trash/files/war3.exe"));
    Touch(QStringLiteral("home/.local/share/Trash/files/WAR3.MPQ"));
    const QString own = Touch(QStringLiteral("program/war3files/war3.exe"));
    Touch(QStringLiteral("program/war3files/war3.mpq"));

    GamePathForm form = Make();
    form.Display(999999, 999999);
    form.Text1 = QStringLiteral("kept");
    QDir::setCurrent(dir_.path());
    form.Browse(QString());
    EXPECT_EQ(form.Text1, QStringLiteral("kept"));
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(QDir::currentPath(), platform::ProgramFolder());

    for (const QString& refused : {lonely, trash, own}) {
        messages_.clear();
        form.Text1 = QStringLiteral("kept");
        form.Browse(refused);
        EXPECT_EQ(form.Text1, QString()) << refused.toStdString();
        EXPECT_EQ(messages_, QStringList{QStringLiteral("请指定一个合适的War3.exe !!!!!")});
    }
    form.Browse(good);
    EXPECT_EQ(form.Text1, good);
}

}  // namespace
