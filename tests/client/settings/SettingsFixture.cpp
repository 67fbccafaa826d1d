/*
 * Gives each settings test a fresh program state in a temporary folder: two games, a configuration
 * file on disk and the logged-in user "alice". The state lives in process-wide objects, so SetUp
 * empties them before filling them and TearDown empties them again for the next test. The helpers
 * create files below the temporary folder and read the configuration back as text.
 */
#include "SettingsFixture.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/WindowRegistry.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFileInfo>

namespace settingstest {

void SettingsFixture::SetUp() {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("program")));
    // Must come before InitCfg and SaveUserCfg, which would otherwise work on another folder's
    // configuration.
    platform::SetProgramFolder(dir_.filePath(QStringLiteral("program")));
    korvath::SetLogSink([this](const QString& line) { log_ << line; });
    korvath::Catalog() = {};
    korvath::GameStart() = {};
    const char* games[][2] = {{"War3.exe", "魔兽争霸"}, {"runeward.exe", "符文竞技"}};
    for (const auto& entry : games) {
        korvath::GameInfo game;
        // The count is taken before the append, so the ids are 1 and 2 and War3GameId below
        // matches the first game.
        game.id = static_cast<int32_t>(korvath::Catalog().GameList.count() + 1);
        game.ex = QString::fromUtf8(entry[0]);
        game.name = QString::fromUtf8(entry[1]);
        korvath::Catalog().GameList.append(game);
    }
    korvath::Catalog().War3GameId = 1;
    korvath::UserConfig() = {};
    korvath::ShellMain() = {};
    korvath::ProgramWindows() = {};
    korvath::MyLogin() = {};
    korvath::ShellMain().SavePwdTag = 2;
    // With this size the default place of a settings tab is (303, 2625), which tests expect.
    korvath::ProgramWindows().MainWidth = 15360;
    korvath::ProgramWindows().MainHeight = 10875;
    korvath::InitCfg(2);
    korvath::SetCfg(QStringLiteral("alice"));
    korvath::SaveUserCfg();
}

void SettingsFixture::TearDown() {
    // The sink captures this fixture, so it is removed before the fixture is destroyed.
    korvath::SetLogSink(nullptr);
    platform::SetProgramFolder({});
    korvath::UserConfig() = {};
    korvath::Catalog() = {};
    korvath::ShellMain() = {};
    korvath::ProgramWindows() = {};
    korvath::MyLogin() = {};
    korvath::GameStart() = {};
}

QString SettingsFixture::ConfigText() const {
    QFile file(platform::ProgramFolder() + QStringLiteral("/userconfig.xml"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString SettingsFixture::Touch(const QString& relative) const {
    const QString path = dir_.filePath(relative);
    // Opening a file for writing does not create its folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path;
}

QString SettingsFixture::Folder(const QString& relative) const {
    const QString path = dir_.filePath(relative);
    QDir().mkpath(path);
    return path + QLatin1Char('/');
}

}  // namespace settingstest
