#include "CatalogFixture.h"

#include "client/catalog/CatalogLoader.h"
#include "client/catalog/RoomTree.h"
#include "tests/client/support/NumberedListCases.h"

#include <functional>
#include <optional>
#include <utility>

namespace {

using korvath::Catalog;
using numberedtest::NumberedCase;

using NumberedLists = catalogtest::CatalogTest;

// One list of the catalogue.
struct ListKind {
    const char* name;
    // The element for position `number` carrying `value`.
    std::function<QByteArray(int32_t number, int32_t value)> element;
    // Writes the catalogue whose list states `stated` and holds `elements`.
    std::function<void(int32_t stated, const QByteArray& elements)> write;
    std::function<int32_t()> count;
    // What a position reads: none outside the list, 0 for an empty one.
    std::function<std::optional<int32_t>(int32_t position)> at;
    // The records the load made for the list: rooms built, or entries kept.
    std::function<qsizetype()> records;
};

QByteArray Num(int32_t value) { return QByteArray::number(value); }

int RoomsBelow(const korvath::RoomRef& room) {
    int rooms = 0;
    korvath::WalkSubRooms(*room, [&rooms](const korvath::RoomRef&) { return ++rooms, false; });
    return rooms;
}

// Every list whose elements are numbered reads each element at the position
// its number gives and leaves the positions between empty; the load makes
// records for the elements held, not for the count stated.
TEST_F(NumberedLists, EachElementSitsAtItsNumberAndThePositionsBetweenStayEmpty) {
    const auto game = []() -> const korvath::GameInfo& { return *std::as_const(Catalog().GameList).at(1); };
    const auto withGame = [this](const QByteArray& body) {
        WriteGameList(1);
        WriteGameFile(1, body);
    };
    const auto room = [](const korvath::RoomRef& r) { return r ? std::optional<int32_t>(r->roomid) : std::nullopt; };
    const ListKind kinds[] = {
        {"games", [](int32_t k, int32_t v) { return "<g" + Num(k) + " id=\"" + Num(v) + "\"/>"; },
         [this](int32_t n, const QByteArray& e) {
             WriteFile(QStringLiteral("gamelist.xml"), "<root><game n=\"" + Num(n) + "\"/>" + e + "</root>");
         },
         [] { return int32_t{Catalog().GameNum()}; },
         [](int32_t p) {
             const korvath::GameInfo* g = std::as_const(Catalog().GameList).at(p);
             return g ? std::optional<int32_t>(g->id) : std::nullopt;
         },
         [] { return Catalog().GameList.Held().size(); }},
        {"servers", [](int32_t k, int32_t v) { return "<ip" + Num(k) + ">" + Num(v) + "</ip" + Num(k) + ">"; },
         [&](int32_t n, const QByteArray& e) { withGame("<ip n=\"" + Num(n) + "\">" + e + "</ip>"); },
         [&] { return int32_t{game().ipCount}; },
         [&](int32_t p) {
             const QString* text = game().ipText.at(p);
             return text ? std::optional<int32_t>(text->toInt()) : std::nullopt;
         },
         [&] { return game().ipText.Held().size(); }},
        {"chains", [](int32_t k, int32_t v) { return "<tp" + Num(k - 1) + ">" + Num(v) + "</tp" + Num(k - 1) + ">"; },
         [&](int32_t n, const QByteArray& e) { withGame("<auid num=\"" + Num(n) + "\">" + e + "</auid>"); },
         [] { return static_cast<int32_t>(Catalog().ActIdLists.count()); },
         [](int32_t p) {
             const korvath::ActIdList* chain = std::as_const(Catalog().ActIdLists).at(p);
             if (!chain) return std::optional<int32_t>();
             return std::optional<int32_t>(chain->count() == 0 ? 0 : *chain->ids.at(1));
         },
         [] { return Catalog().ActIdLists.Held().size(); }},
        {"top rooms", [](int32_t k, int32_t v) { return "<r" + Num(k) + " id=\"" + Num(v) + "\"/>"; },
         [&](int32_t n, const QByteArray& e) { withGame("<num n=\"" + Num(n) + "\"/>" + e); },
         [&] { return game().roomCount; },
         [&](int32_t p) { return room(game().Room(p)); },
         [&] {
             qsizetype rooms = 0;
             korvath::WalkGameRooms(game(), [&rooms](const korvath::RoomRef&) { return ++rooms, false; });
             return rooms;
         }},
        {"sub-rooms", [](int32_t k, int32_t v) { return "<r" + Num(k) + " id=\"" + Num(v) + "\"/>"; },
         [&](int32_t n, const QByteArray& e) { withGame("<num n=\"1\"/><r1 id=\"1\" n=\"" + Num(n) + "\">" + e + "</r1>"); },
         [&] { return game().Room(1)->subnum; },
         [&](int32_t p) { return room(game().Room(1)->Get_subRoom(p)); },
         [&] { return static_cast<qsizetype>(RoomsBelow(game().Room(1))); }},
        {"maps of a map group",
         [](int32_t k, int32_t v) { return "<map" + Num(k - 1) + " mid=\"" + Num(v) + "\"/>"; },
         [&](int32_t n, const QByteArray& e) {
             withGame("<mgroop count=\"1\"><mg id=\"1\" num=\"" + Num(n) + "\">" + e + "</mg></mgroop>");
         },
         [&] { return int32_t{game().mapGroups.at(1)->num}; },
         [&](int32_t p) {
             const int16_t* mid = game().mapGroups.at(1)->mid.at(p);
             return mid ? std::optional<int32_t>(*mid) : std::nullopt;
         },
         [&] { return game().mapGroups.at(1)->mid.Held().size(); }},
    };
    const auto check = [](const ListKind& kind, const NumberedCase& c) {
        SCOPED_TRACE(std::string(kind.name) + ": " + c.what);
        Catalog() = {};
        numberedtest::NumberedElementValues values;
        QByteArray elements;
        for (int32_t number : c.numbers) elements += kind.element(number, values.Next(number));
        kind.write(c.stated, elements);
        korvath::Init_Game_Info();
        ASSERT_EQ(kind.count(), c.count);
        // Records for the elements held: an empty position costs at most as
        // much as a filled one, and none at all where the file claims far
        // more than it holds.
        EXPECT_LE(kind.records(), static_cast<qsizetype>(2 * c.filled.size()));
        for (int32_t p : numberedtest::PositionsToCheck(c)) {
            const std::optional<int32_t> value = kind.at(p);
            if (p > c.count) {
                EXPECT_FALSE(value) << "position " << p;
            } else {
                EXPECT_EQ(value, numberedtest::Expected(c, p)) << "position " << p;
            }
        }
    };
    for (const ListKind& kind : kinds) {
        for (const NumberedCase& c : numberedtest::NumberedCases()) check(kind, c);
    }
}

}  // namespace
