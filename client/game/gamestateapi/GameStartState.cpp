#include "client/game/gamestateapi/GameStartState.h"

#include "client/catalog/GameTable.h"

#include <QGuiApplication>

namespace korvath {
namespace {

constexpr uint8_t kStartedByClient = 2;

}  // namespace

GameStartState& GameStart() {
    static GameStartState state;
    return state;
}

bool IsWar3Foreground() {
    if (GameStart().war3Foreground) return GameStart().war3Foreground();
    const CatalogState& catalog = Catalog();
    const GameInfo* war3 = catalog.GameList.at(catalog.War3GameId);
    return war3 && war3->runState == kStartedByClient &&
           QGuiApplication::applicationState() != Qt::ApplicationActive;
}

}  // namespace korvath
