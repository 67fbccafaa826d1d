#include "client/settings/GamePathForm.h"

#include "client/catalog/GameTable.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/WindowRegistry.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <utility>

namespace korvath {
namespace {

constexpr int32_t kDefaultPlace = 100000;

// Adds a configuration record for a game that has none, as the next "g<n>"
// under "Game", and returns its position.
int16_t AddGameCfg(const GameInfo& game) {
    UserConfigState& state = UserConfig();
    GameCfg record;
    record.id = static_cast<int16_t>(game.id);
    record.exe = game.ex;
    state.GameCfgList.append(record);
    const int16_t index = state.GameCfgCount();
    if (state.UserCfgXml) {
        clsOperXML& xml = *state.UserCfgXml;
        const QString element = QStringLiteral("g") + QString::number(index);
        const QString path = QStringLiteral("Game/") + element;
        if (!xml.FindNode(QStringLiteral("Game"), element)) xml.CreateNode(QStringLiteral("Game"), QString(), element, QString());
        xml.SetAttr(path, QStringLiteral("id"), QString::number(game.id));
        xml.SetAttr(path, QStringLiteral("exe"), game.ex);
        xml.SetAttr(QStringLiteral("Game"), QStringLiteral("n"), QString::number(index));
    }
    return index;
}

}  // namespace

QPoint SettingsTabPlace(int32_t x, int32_t y, int32_t mainWidth, int32_t mainHeight) {
    if (x < kDefaultPlace || y < kDefaultPlace) return QPoint(x, y);
    return QPoint((mainWidth - GamePathForm::kWidth) / 20, (mainHeight - GamePathForm::kHeight) / 2);
}

GamePathForm::GamePathForm(Hooks hooks, DriveSearch::Hooks searchHooks)
    : search(std::move(searchHooks)), hooks_(std::move(hooks)) {}

void GamePathForm::Display(int32_t x, int32_t y) {
    if (visible) return;
    leftWith_.reset();
    const WindowRegistry& windows = ProgramWindows();
    place = SettingsTabPlace(x, y, windows.MainWidth, windows.MainHeight);
    search.listresult.clear();
    search.selected = -1;
    listgame.clear();
    listIndex = -1;
    for (const GameInfo& game : Catalog().GameList) listgame.append(game.name);
    if (!listgame.isEmpty()) {
        listIndex = 0;
        Setexename();
    }
    visible = true;
}

void GamePathForm::ShutDown() {
    search.bSearching = false;
    visible = false;
    leftWith_.reset();
}

void GamePathForm::LeaveForOtherTab() {
    Edits edits{listIndex >= 0 && listIndex < listgame.size() ? listgame.at(listIndex) : QString(), Text1, Text2};
    ShutDown();
    leftWith_ = std::move(edits);
}

void GamePathForm::ReturnFromOtherTab(int32_t x, int32_t y) {
    const std::optional<Edits> kept = std::exchange(leftWith_, std::nullopt);
    if (visible) return;
    Display(x, y);
    if (!kept) return;
    // By the game's name: the catalogue may have changed in between.
    const int row = static_cast<int>(listgame.indexOf(kept->game));
    if (row < 0) return;
    listIndex = row;
    Setexename();
    Text1 = kept->Text1;
    Text2 = kept->Text2;
}

void GamePathForm::Setexename() {
    if (listIndex < 0 || listIndex >= listgame.size()) return;
    const CatalogState& catalog = Catalog();
    const GameInfo* chosen = nullptr;
    for (const GameInfo& game : catalog.GameList) {
        if (game.name == listgame.at(listIndex)) {
            chosen = &game;
            break;
        }
    }
    if (!chosen) return;
    SelGameId = chosen->id;
    SelExeName = chosen->ex;
    lblsetexename = QStringLiteral("(") + SelExeName + QStringLiteral(")");
    lblgamename = chosen->name;
    lblexename = SelExeName;
    Text1.clear();
    Text2.clear();
    const UserConfigState& config = UserConfig();
    const GameCfg* shown = nullptr;
    for (const GameCfg& record : config.GameCfgList) {
        if (record.id == SelGameId) {
            shown = &record;
            break;
        }
    }
    for (const GameCfg& record : config.GameCfgList) {
        if (shown) break;
        if (record.exe == SelExeName) shown = &record;
    }
    if (shown) {
        Text1 = shown->gamepath;
        Text2 = shown->args;
    }
}

void GamePathForm::Browse(const QString& fileName) {
    search.bSearching = false;
    if (!fileName.isEmpty()) {
        Text1 = hooks_.usefulPath ? hooks_.usefulPath(fileName, SelExeName) : fileName;
        if (Text1.isEmpty() && hooks_.showMessage) {
            hooks_.showMessage(QStringLiteral("请指定一个合适的") + SelExeName + QStringLiteral(" !!!!!"));
        }
    }
    QDir::setCurrent(platform::ProgramFolder());
}

bool GamePathForm::Ok() {
    if (Text1.isEmpty()) {
        if (hooks_.showMessage) hooks_.showMessage(QStringLiteral("您还没有设置游戏可执行程序的路径。"));
        return false;
    }
    const QString path = Text1.trimmed();
    if (!path.toLower().endsWith(SelExeName.toLower()) || path.size() < SelExeName.size()) {
        if (hooks_.showMessage) hooks_.showMessage(QStringLiteral("您设置的执行程序不正确,请重新指定。"));
        return false;
    }
    UserConfigState& config = UserConfig();
    int16_t index = 0;
    for (int i = 1; i <= config.GameCfgCount(); ++i) {
        if (config.GameCfgList.at(i)->id == SelGameId) {
            index = i;
            break;
        }
    }
    const CatalogState& catalog = Catalog();
    if (index == 0) {
        for (const GameInfo& game : catalog.GameList) {
            if (game.id == SelGameId) {
                index = AddGameCfg(game);
                break;
            }
        }
    }
    if (GameCfg* record = config.GameCfgList.Write(index)) {
        record->gamepath = path;
        record->args = Text2.trimmed();
        SaveGameCfg(index);
    }
    ShutDown();
    return true;
}

}  // namespace korvath
