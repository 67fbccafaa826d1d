/*
 * Drives GamePathForm without a window, from picking a game to the path that ends up in
 * userconfig.xml. A test fills the form's public fields as a user would, calls its methods, then
 * compares the fields, the captured messages, the configuration in memory and the text of the
 * file. Catalogue, configuration and program folder are shared by the whole process, so the
 * fixture rebuilds them for each test. Display has to run first because it fills the game list,
 * and Setexename has to follow a change of listIndex.
 */
#include "SettingsFixture.h"

#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/game/start/CheckGamePath.h"
#include "client/game/start/GetUsefulPath.h"
#include "client/settings/GamePathForm.h"
#include "client/shellmain/UserConfig.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <pugixml.hpp>

#include <utility>

namespace {

using korvath::GamePathForm;

class PathTab : public settingstest::SettingsFixture {
protected:
    // The first group of callbacks sends the form's messages to messages_, where tests compare
    // them word for word. In the second group only GetUsefulPath does any work. It is the real
    // check in both groups, so a test that browses needs actual files on disk.
    GamePathForm Make() {
        return GamePathForm({[this](const QString& m) { messages_ << m; }, korvath::GetUsefulPath},
                            {[] { return QString(); }, [] {}, korvath::GetUsefulPath, [](const QString&) {}});
    }
    static QString ConfigPath() { return platform::ProgramFolder() + QStringLiteral("/userconfig.xml"); }
    // A new run: the catalogue from a game list claiming 32767 games and
    // holding `games`, then the configuration as the login window loads it.
    static void Start(const QByteArray& games) {
        QFile list(platform::ProgramFolder() + QStringLiteral("/gamelist.xml"));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        list.write(R"(<?xml version="1.0" encoding="utf-8"?><root><game n="32767"/>)" + games + "</root>");
        // Closing flushes the list to disk before Init_Game_List reads it.
        list.close();
        // Catalogue and configuration are emptied before each is loaded, so only what the files
        // hold passes from one start to the next. The catalogue is loaded before the
        // configuration, as in the fixture's SetUp.
        korvath::Catalog() = {};
        korvath::Init_Game_List();
        korvath::UserConfig() = {};
        korvath::InitCfg(2);
    }
    static void Login() {
        korvath::SetCfg(QStringLiteral("alice"));
        korvath::SaveUserCfg();
    }
};

// 999999 on both axes gives the default place, (303, 2625) for a main window of 15360 by 10875.
// One large coordinate is not enough: (100000, 200) and (999999, 0) come back unchanged.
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
    // The second Display must not undo what the user typed, and its (5, 5) must not move a form
    // that already has its place.
    form.Text1 = QStringLiteral("typed");
    form.Display(5, 5);
    EXPECT_EQ(form.place, QPoint(303, 2625));
    EXPECT_EQ(form.Text1, QStringLiteral("typed"));
}

// The typed path only has to end in the game's program name, in any letter case and with spaces
// around it ignored. "/games/mywar3.exe" therefore passes while "ar3.exe", one letter short, does
// not. No file of these names is created, so Ok does not ask whether the program exists. Three
// spaces get the "incorrect" message and not the "not set" one, which is kept for a text that is
// empty before trimming.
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
        // The form closes only on success; after a refusal it stays open for another try.
        EXPECT_EQ(form.visible, !c.message.isEmpty());
        if (c.message.isEmpty()) {
            // The stored path is checked in memory and again in the file, since Ok has to update
            // both. The arguments are trimmed too: "  -window  " is written as "-window".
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
    // The game enters the catalogue after the fixture has made the configuration, so the file
    // knows records 1 and 2 but not 3.
    korvath::Catalog().GameList.append(game);
    GamePathForm form = Make();
    form.Display(999999, 999999);
    // Rows count from 0 and ids from 1, so row 2 is the game with id 3. Nothing reacts to the
    // changed index by itself; Setexename makes the form take up the new game.
    form.listIndex = 2;
    form.Setexename();
    form.Text1 = QStringLiteral("/g/sc.exe");
    EXPECT_TRUE(form.Ok());
    const korvath::GameCfg* added = korvath::UserConfig().GameCfgList.at(3);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->id, 3);
    EXPECT_EQ(added->gamepath, QStringLiteral("/g/sc.exe"));
    const QString text = ConfigText();
    // The element is named after the id, "g3", and the record count rises to 3 with it.
    EXPECT_TRUE(text.contains(QStringLiteral("<g3 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("gamepath=\"/g/sc.exe\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("n=\"3\"")));
}

// The platform's game list claims 32767 games and holds War3; an update adds
// 符文竞技. Each path the user sets is kept, in its own record, through the
// starts that follow, and nothing the list claims but does not hold gets a
// record, a row or a setting.
TEST_F(PathTab, GamePathsOfAListClaiming32767GamesSurviveThreeStarts) {
    const QString war3 = QStringLiteral("/games/war3/War3.exe");
    const QString runeward = QString::fromUtf8("/游戏/runeward.exe");
    const QByteArray war3Game = R"(<g1 id="1" n="魔兽争霸" ex="War3.exe"/>)";
    const QByteArray runewardGame = R"(<g2 id="2" n="符文竞技" ex="runeward.exe"/>)";
    // The fixture has already saved a configuration with both games and a user. Without removing
    // it, the first start would load those records instead of making its own.
    ASSERT_TRUE(QFile::remove(ConfigPath()));

    Start(war3Game);  // the first start makes the file
    GamePathForm first = Make();
    first.Display(999999, 999999);
    EXPECT_EQ(first.listgame, QStringList{QStringLiteral("魔兽争霸")});
    first.Text1 = war3;
    ASSERT_TRUE(first.Ok());

    Start(war3Game + runewardGame);  // the list gained a game the file has no record of
    GamePathForm second = Make();
    second.Display(999999, 999999);
    // Row 1 is the second game. Its path must come up empty, not as the War3 path shown a moment
    // before.
    second.listIndex = 1;
    second.Setexename();
    EXPECT_EQ(second.Text1, QString());
    second.Text1 = runeward;
    ASSERT_TRUE(second.Ok());
    // The count repeats what the list claims, 32767, while only the two games that exist hold a
    // record. Code that walks the count must not create records as it reads.
    ASSERT_EQ(korvath::UserConfig().GameCfgCount(), 32767);
    EXPECT_EQ(korvath::UserConfig().GameCfgList.Held().size(), 2);  // looking for a record made none
    EXPECT_EQ(korvath::ConfiguredGamePath(1), war3);
    EXPECT_EQ(korvath::ConfiguredGamePath(2), runeward);
    // No user exists until here, because the file was removed and each start empties the
    // configuration. Logging in after both games are known gives the user settings for each of
    // them.
    Login();

    Start(war3Game + runewardGame);
    EXPECT_EQ(korvath::ConfiguredGamePath(1), war3);
    EXPECT_EQ(korvath::ConfiguredGamePath(2), runeward);
    GamePathForm third = Make();
    third.Display(999999, 999999);
    // Display alone brings back the stored path; nothing is typed in this third run.
    EXPECT_EQ(third.Text1, war3);
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
    // The reads made no record of what the list only claims.
    EXPECT_EQ(korvath::UserConfig().GameCfgList.Held().size(), 2);
    EXPECT_EQ(korvath::Catalog().GameList.Held().size(), 2);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(QFile::encodeName(ConfigPath()).constData()));
    // The file is read with a separate parser, so this checks what was written and not what the
    // program would make of it. Claimed games must leave no trace: two game elements under a count
    // of 32767, and one group of four numbered settings per held game in the user's element.
    const pugi::xml_node root = doc.child("root");
    EXPECT_STREQ(root.child("Game").attribute("n").value(), "32767");
    QStringList elements;
    for (const pugi::xml_node game : root.child("Game").children()) elements << QString::fromUtf8(game.name());
    EXPECT_EQ(elements, (QStringList{"g1", "g2"}));
    QStringList attributes;
    for (const pugi::xml_attribute a : root.child("User").child("u1").attributes()) attributes << QString::fromUtf8(a.name());
    EXPECT_EQ(attributes, (QStringList{"name", "lastroom", "pwd", "keycode1", "showhp1", "showhpEmy1", "bwin1", "keycode2",
                                       "showhp2", "showhpEmy2", "bwin2"}));
}

// A game whose record cannot be added is told so and nothing is stored: the
// file is full (32767 records, and its own number held by another game), or
// its id names no record.
TEST_F(PathTab, ARecordThatCannotBeAddedIsRefusedWithAMessage) {
    const QString full = QStringLiteral("无法保存这个游戏的路径：用户配置文件中的游戏记录已满。");
    const QString noNumber = QStringLiteral("无法保存这个游戏的路径：这个游戏的编号无效。");
    // The first two ids lie outside the records a file can number, 40000 above 32767 and -1 below
    // 1. In the third case id 3 is valid, but element g3 already belongs to id 7 and the count
    // leaves no room for another.
    const struct {
        const char* file;  // "" keeps the file the fixture made, with records 1 and 2
        int32_t id;
        QString message;
    } cases[] = {
        {"", 40000, noNumber},
        {"", -1, noNumber},
        {R"(<?xml version="1.0" encoding="gb2312"?><root><Ver v="2"/><Ser s="0"/><Game n="32767">)"
         R"(<g1 id="1" exe="War3.exe" gamepath=""/><g3 id="7" exe="other.exe" gamepath=""/></Game>)"
         R"(<User n="0" list=""/></root>)",
         3, full},
    };
    for (const auto& c : cases) {
        // The case that replaces the file has to stay last, because the ones before it rely on the
        // fixture's own file.
        if (*c.file != '\0') {
            QFile file(ConfigPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.file);
        }
        korvath::UserConfig() = {};
        korvath::InitCfg(2);
        // Cutting the list back to the fixture's two games drops the one added by the previous
        // case, so the new game is at row 2 each time.
        korvath::Catalog().GameList.resize(2);
        korvath::GameInfo game;
        game.id = c.id;
        game.ex = QStringLiteral("sc.exe");
        game.name = QStringLiteral("StarVoyage");
        korvath::Catalog().GameList.append(game);
        // Taken before Ok, so that a record added and then left behind, in memory or in the file,
        // would show up below.
        const QString before = ConfigText();
        const qsizetype records = korvath::UserConfig().GameCfgList.count();
        messages_.clear();

        GamePathForm form = Make();
        form.Display(999999, 999999);
        form.listIndex = 2;
        form.Setexename();
        form.Text1 = QStringLiteral("/g/sc.exe");
        EXPECT_FALSE(form.Ok()) << c.id;
        EXPECT_EQ(messages_, QStringList{c.message}) << c.id;
        EXPECT_TRUE(form.visible) << c.id;
        EXPECT_EQ(korvath::UserConfig().GameCfgList.count(), records) << c.id;
        EXPECT_EQ(ConfigText(), before) << c.id;
        EXPECT_EQ(korvath::ConfiguredGamePath(c.id), QString()) << c.id;
    }
}

// Only the program in "bare" lacks a war3.mpq beside it. The other two refused ones have the
// archive, so it is their place, the trash or the program's own folder, that rules them out.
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
    // Moves the working folder away first, so that the check below can see Browse setting it back
    // to the program folder, which it does even when no path was given.
    QDir::setCurrent(dir_.path());
    form.Browse(QString());
    EXPECT_EQ(form.Text1, QStringLiteral("kept"));
    EXPECT_TRUE(messages_.isEmpty());
    EXPECT_EQ(QDir::currentPath(), platform::ProgramFolder());

    for (const QString& refused : {lonely, trash, own}) {
        messages_.clear();
        form.Text1 = QStringLiteral("kept");
        form.Browse(refused);
        // A refused choice clears the old text, unlike an empty one, which keeps it.
        EXPECT_EQ(form.Text1, QString()) << refused.toStdString();
        EXPECT_EQ(messages_, QStringList{QStringLiteral("请指定一个合适的War3.exe !!!!!")});
    }
    form.Browse(good);
    EXPECT_EQ(form.Text1, good);
}

}  // namespace
