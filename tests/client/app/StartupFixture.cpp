#include "StartupFixture.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/net/NetState.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/LaunchStart.h"
#include "client/app/Main.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/shellmain/ServerLines.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/social/keywordsapi/KeyWords.h"
#include "client/social/warteamapi/WarTeamDirectory.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/video/videostateapi/VideoState.h"
#include "platform/net/FakeSocketControl.h"
#include "platform/paths/ProgramPaths.h"
#include "WindowTestApp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace korvath::test {
namespace {

void CopyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

void ResetState() {
    ShellMain() = {};
    ProgramWindows() = {};
    MyLogin() = {};
    UserConfig() = {};
    Catalog() = {};
    Net() = {};
    UiKit() = {};
    KeyWords() = {};
    WarTeamDirectory() = {};
    Video() = {};
    GameStart() = {};
}

}  // namespace

void StartupFixture::SetUp() {
    WindowTestApp();
    ASSERT_TRUE(dir_.isValid());
    const QString staged = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
    for (const char* file : {"ver.ini", "gamelist.xml"}) QFile::copy(staged + QLatin1Char('/') + QLatin1String(file), Path(QLatin1String(file)));
    for (const char* folder : {"g1", "g2", "g3", "g4", "skin"})
        CopyTree(staged + QLatin1Char('/') + QLatin1String(folder), Path(QLatin1String(folder)));
    platform::SetProgramFolder(dir_.path());
    // The window channel is named per user data folder: each test its own.
    platform::SetUserDataFolder(Path(QStringLiteral("user")));
    ResetState();
    Deployment() = {};
    Deployment().webHost = QStringLiteral("127.0.0.1:9");
    SetProgramEndHook([this] { ++ends_; });
    SetLaunchStartHook([this](const QString& program) {
        launches_ << program;
        return true;
    });
    SetSystemMessageBoxHandler([this](const SystemBox& box) { boxes_ << box; });
    SetUrlOpenerHook([this](const QString& address) {
        opened_ << address;
        return true;
    });
    SetLinkSocketFactory([](int protocol) { return std::make_unique<platform::FakeSocketControl>(protocol); });
}

void StartupFixture::TearDown() {
    ReleaseStartup();
    Net() = {};
    ResetState();
    SetLinkSocketFactory(nullptr);
    SetUrlOpenerHook(nullptr);
    SetSystemMessageBoxHandler(nullptr);
    SetLaunchStartHook(nullptr);
    SetProgramEndHook(nullptr);
    Deployment() = {};
    platform::SetProgramFolder({});
    platform::SetUserDataFolder({});
}

void StartupFixture::WriteFile(const QString& name, const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(Path(name)).path());
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray StartupFixture::ReadFile(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void StartupFixture::RememberAccounts(const QList<QPair<QString, QString>>& accounts) const {
    // Saved oldest first, so that the first is the most recent.
    for (qsizetype i = accounts.size() - 1; i >= 0; --i) {
        UserConfig() = {};
        InitCfg(2);
        ShellMain().MyInfo.pwd = accounts[i].second;
        ShellMain().SavePwdTag = accounts[i].second.isEmpty() ? 1 : 2;
        SetCfg(accounts[i].first);
        SaveUserCfg();
    }
    UserConfig() = {};
    ShellMain() = {};
    ProgramWindows() = {};
    MyLogin() = {};
}

void StartupFixture::CloseBox(qsizetype index) {
    ASSERT_LT(index, boxes_.size());
    if (boxes_[index].onClosed) boxes_[index].onClosed();
}

QStringList StartupFixture::BoxTexts() const {
    QStringList texts;
    for (const SystemBox& box : boxes_) texts << box.text;
    return texts;
}

}  // namespace korvath::test
