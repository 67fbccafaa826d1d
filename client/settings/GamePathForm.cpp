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

// The position of the first configuration record of game `id`, walking the
// records the list holds; 0 when none. An empty position reads as id 0,
// which names no game.
int16_t RecordOf(int32_t id) {
    if (id < 1) return 0;
    const OneBasedArray<GameCfg>& list = UserConfig().GameCfgList;
    for (const auto [position, record] : list.Held()) {
        if (record.id == id) return static_cast<int16_t>(position);
    }
    return 0;
}

// The first game of the catalogue for which `match` holds; nullptr when none.
template <typename Match>
const GameInfo* FindGame(Match match) {
    const OneBasedArray<GameInfo>& games = Catalog().GameList;
    for (const GameInfo& game : games) {
        if (match(game)) return &game;
    }
    return nullptr;
}

// What the user is told when a game's record cannot be added.
QString Refusal(AddedGameCfg::Outcome outcome) {
    return outcome == AddedGameCfg::kListFull
               ? QStringLiteral("无法保存这个游戏的路径：用户配置文件中的游戏记录已满。")
               : QStringLiteral("无法保存这个游戏的路径：这个游戏的编号无效。");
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
    const GameInfo* chosen = FindGame([this](const GameInfo& game) { return game.name == listgame.at(listIndex); });
    if (!chosen) return;
    SelGameId = chosen->id;
    SelExeName = chosen->ex;
    lblsetexename = QStringLiteral("(") + SelExeName + QStringLiteral(")");
    lblgamename = chosen->name;
    lblexename = SelExeName;
    Text1.clear();
    Text2.clear();
    const OneBasedArray<GameCfg>& records = UserConfig().GameCfgList;
    const GameCfg* shown = records.at(RecordOf(SelGameId));
    for (auto it = records.begin(); !shown && it != records.end(); ++it) {
        if (it->exe == SelExeName) shown = &*it;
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
    int16_t index = RecordOf(SelGameId);
    if (index == 0) {
        // A game the file has no record for (one the catalogue gained since the file was made) gets one.
        if (const GameInfo* game = FindGame([this](const GameInfo& g) { return g.id == SelGameId; })) {
            const AddedGameCfg added = AddGameCfg(game->id, game->ex);
            if (added.outcome != AddedGameCfg::kAdded) {
                if (hooks_.showMessage) hooks_.showMessage(Refusal(added.outcome));
                return false;
            }
            index = added.index;
        }
    }
    // The one record the path goes to, at the position found or just made.
    if (GameCfg* record = UserConfig().GameCfgList.Write(index)) {
        record->gamepath = path;
        record->args = Text2.trimmed();
        SaveGameCfg(index);
    }
    ShutDown();
    return true;
}

}  // namespace korvath
