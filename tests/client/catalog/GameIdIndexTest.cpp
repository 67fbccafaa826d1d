#include "CatalogFixture.h"

#include "client/catalog/CatalogLoader.h"
#include "client/catalog/RoomLookup.h"

#include <random>
#include <utility>

namespace {

using korvath::Catalog;
using korvath::FindGameIdx;
using korvath::GameInfo;
using korvath::OneBasedArray;

using GameIdIndex = catalogtest::CatalogTest;

// The walk the index stands in for: the first position whose game, read as
// at() reads it, has the id.
qsizetype Walk(int32_t id) {
    return Catalog().GameList.FirstWhere([id](const GameInfo& game) { return game.id == id; });
}

// Every id the lists below use, and one they never hold.
void ExpectTheWalksAnswers(int step) {
    for (int32_t id = -1; id <= 5; ++id) EXPECT_EQ(FindGameIdx(id), Walk(id)) << "step " << step << ", id " << id;
}

// A list of `count` positions holding games at some of them, ids 0 … 4 so
// that most ids repeat; with few held, positions without records remain.
OneBasedArray<GameInfo> RandomList(std::mt19937& random) {
    const int count = std::uniform_int_distribution<int>(0, 24)(random);
    const int held = std::uniform_int_distribution<int>(0, count)(random);
    OneBasedArray<GameInfo> games = OneBasedArray<GameInfo>::Holding(count, held);
    for (int i = 0; i < held; ++i) {
        const int position = std::uniform_int_distribution<int>(1, count)(random);
        games.Write(position)->id = std::uniform_int_distribution<int32_t>(0, 4)(random);
    }
    return games;
}

// Random changes of the catalogue between look-ups, each way the list can be
// written: loaded anew, a game got to change (its id or another field),
// games appended, the list cut or grown, emptied, copied over, the whole
// catalogue reset. Each look-up must answer as the walk over the list as it
// is then.
TEST_F(GameIdIndex, AnswersAsTheWalkWhateverChangedSinceTheLastLookUp) {
    std::mt19937 random(83);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Catalog().GameList = RandomList(random);
    for (int step = 0; step < 5000; ++step) {
        OneBasedArray<GameInfo>& games = Catalog().GameList;
        const int changes = pick(0, 3);
        for (int c = 0; c < changes; ++c) {
            const int position = pick(0, static_cast<int>(games.count()) + 1);
            switch (pick(0, 9)) {
            case 0:
                games = RandomList(random);
                break;
            case 1:
                if (GameInfo* game = games.Write(position)) game->id = pick(0, 4);
                break;
            case 2:
                if (GameInfo* game = games.HeldAt(position)) game->id = pick(0, 4);
                break;
            case 3:
                // Most changes leave the id alone.
                if (GameInfo* game = games.HeldAt(position)) ++game->runState;
                break;
            case 4: {
                GameInfo game;
                game.id = pick(0, 4);
                games.append(game);
                break;
            }
            case 5:
                games.resize(pick(0, 24));
                break;
            case 6:
                games.clear();
                break;
            case 7: {
                const OneBasedArray<GameInfo> loaded = RandomList(random);
                games = loaded;
                break;
            }
            case 8:
                for (const auto [p, game] : games.Held()) {
                    if (p == position) game.id = pick(0, 4);
                }
                break;
            default:
                Catalog() = {};
                Catalog().GameList = RandomList(random);
                break;
            }
        }
        ExpectTheWalksAnswers(step);
        if (HasFailure()) return;
    }
}

// The catalogue loaded again from other files answers from the new list.
TEST_F(GameIdIndex, ACatalogueLoadedAgainIsLookedUpAnew) {
    WriteFile(QStringLiteral("gamelist.xml"), R"(<root><game n="3"/><g1 id="7"/><g3 id="9"/></root>)");
    korvath::Init_Game_Info();
    EXPECT_EQ(FindGameIdx(7), 1);
    EXPECT_EQ(FindGameIdx(0), 2);  // position 2 holds no game: an empty game of id 0
    EXPECT_EQ(FindGameIdx(9), 3);
    WriteFile(QStringLiteral("gamelist.xml"), R"(<root><game n="4"/><g1 id="9"/><g2 id="7"/><g3 id="7"/><g4/></root>)");
    korvath::Init_Game_Info();
    EXPECT_EQ(FindGameIdx(7), 2);
    EXPECT_EQ(FindGameIdx(0), 4);
    EXPECT_EQ(FindGameIdx(9), 1);
    WriteFile(QStringLiteral("gamelist.xml"), R"(<root><game n="0"/></root>)");
    korvath::Init_Game_Info();
    EXPECT_EQ(FindGameIdx(9), 0);
    EXPECT_EQ(FindGameIdx(0), 0);
}

}  // namespace
