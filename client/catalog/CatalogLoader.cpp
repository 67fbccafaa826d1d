#include "client/catalog/CatalogLoader.h"

#include "client/catalog/CatalogAttributes.h"
#include "client/catalog/CatalogText.h"
#include "client/catalog/CatalogValues.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/MapGroupPositions.h"
#include "client/catalog/MapGroupReader.h"
#include "client/catalog/RoomArena.h"
#include "client/catalog/RoomBuckets.h"
#include "client/catalog/RoomElementReader.h"
#include "client/catalog/SubRoomLoader.h"
#include "client/support/FileHelpers.h"
#include "client/support/NumberedElements.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/ProgramPaths.h"

#include <algorithm>
#include <cstring>

namespace korvath {
namespace {

using Element = clsOperXML::Element;

// Counts of the catalogue are 16-bit. Every loop over a count runs on a wider
// counter: a 16-bit one would wrap after 32767 and never end. A count is
// clamped to the elements behind it (NumberedElements), so a file costs what
// it holds, not what it claims.
constexpr int32_t kMaxTopRooms = 32767;
constexpr qsizetype kMaxChainIds = 32767;
constexpr int32_t kNoPing = 300;

QString ProgramFile(const QString& relative) {
    return platform::ProgramFolder() + QLatin1Char('\\') + relative;
}

// Loads a file of the program folder and answers its root element; absent
// when the file is missing (as the file test sees it) or not well-formed.
Element LoadCatalogFile(clsOperXML& xml, const QString& relative, const QString& name) {
    const QString path = ProgramFile(relative);
    if (!Is_File_Exist(path, name)) return {};
    return xml.LoadFiles(path);
}

// The lists of a game file: the first child element of its root of each
// name, found in one walk over the root's children (the rooms among them),
// instead of one walk per name.
struct GameFileLists {
    Element chains;     // auid
    Element servers;    // ip
    Element mapGroups;  // mgroop
    Element roomCount;  // num
};

GameFileLists FindLists(const Element& root) {
    GameFileLists lists;
    for (pugi::xml_node child = root.node().first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const char* name = child.name();
        Element* list = nullptr;
        switch (name[0]) {
        case 'a': list = std::strcmp(name, "auid") == 0 ? &lists.chains : nullptr; break;
        case 'i': list = std::strcmp(name, "ip") == 0 ? &lists.servers : nullptr; break;
        case 'm': list = std::strcmp(name, "mgroop") == 0 ? &lists.mapGroups : nullptr; break;
        case 'n': list = std::strcmp(name, "num") == 0 ? &lists.roomCount : nullptr; break;
        default: break;
        }
        if (list && !*list) *list = root.Sibling(child);
    }
    return lists;
}

void ReadChains(const clsOperXML& xml, const Element& auid) {
    if (!auid) return;
    int16_t chainCount = 0;
    ReadNumberAttr(xml, auid, QStringLiteral("num"), chainCount);
    if (chainCount < 1) return;
    // The chains of the last game file that has any stand for every game.
    const NumberedElements elements(auid, "tp", chainCount, 0);
    OneBasedArray<ActIdList>& chains = Catalog().ActIdLists;
    chains = OneBasedArray<ActIdList>(elements.count());
    QByteArray spill;
    for (int32_t j = 1; j <= elements.count(); ++j) {
        const Element element = elements.at(j);
        if (!element) continue;
        // Ids between commas; "" between two commas reads 0.
        const char* text = ElementText(element.node(), spill);
        if (*text == '\0') continue;
        qsizetype pieces = 1;
        for (const char* c = text; *c != '\0'; ++c) pieces += *c == ',' ? 1 : 0;
        pieces = std::min(pieces, kMaxChainIds);
        ActIdList& chain = *chains.at(j);
        chain.ids = OneBasedArray<int16_t>(pieces);
        const char* piece = text;
        for (qsizetype n = 1; n <= pieces; ++n) {
            const char* end = std::strchr(piece, ',');
            const std::size_t length = end ? static_cast<std::size_t>(end - piece) : std::strlen(piece);
            ReadNumberValue(piece, length, *chain.ids.at(n));
            piece += length + 1;
        }
    }
}

// IPToLong of the server's text, four plain-digit parts read without
// making texts of them; any other text goes to IPToLong itself.
int32_t ServerNumber(const char* text, const QString& converted) {
    uint32_t value = 0;
    const char* part = text;
    for (int i = 0; i < 4; ++i) {
        const char* end = part;
        while (*end != '\0' && *end != '.') ++end;
        int32_t number = 0;
        const bool last = i == 3;
        if (!StorePlainDigits(part, static_cast<std::size_t>(end - part), number) || (*end == '\0') != last) {
            return IPToLong(converted);
        }
        value |= (static_cast<uint32_t>(number) & 0xFFu) << (8 * i);
        part = end + 1;
    }
    return static_cast<int32_t>(value);
}

void ReadServers(const clsOperXML& xml, const Element& servers, GameInfo& game) {
    if (!servers) return;
    int16_t claimed = 0;
    ReadNumberAttr(xml, servers, QStringLiteral("n"), claimed);
    const NumberedElements elements(servers, "ip", claimed);
    game.ipCount = static_cast<int16_t>(elements.count());
    if (game.ipCount < 1) return;
    game.ipText = OneBasedArray<QString>(game.ipCount);
    game.ipValue = OneBasedArray<int32_t>(game.ipCount);
    game.ping = QList<int32_t>(game.ipCount + 1, kNoPing);
    QByteArray spill;
    for (int32_t k = 1; k <= game.ipCount; ++k) {
        const Element server = elements.at(k);
        if (!server) continue;
        const char* text = ElementText(server.node(), spill);
        QString& ipText = *game.ipText.at(k);
        ipText = QString::fromUtf8(text);
        *game.ipValue.at(k) = ServerNumber(text, ipText);
    }
}

void ReadTopRooms(const clsOperXML& xml, const Element& root, const Element& roomCount, GameInfo& game,
                  int16_t gameIndex, RoomArena& arena) {
    int32_t claimed = 0;
    if (roomCount) ReadNumberValue(roomCount.node().attribute("n").value(), claimed);
    const NumberedElements elements(root, "r", std::min(claimed, kMaxTopRooms));
    game.roomCount = elements.count();
    if (game.roomCount < 1) return;
    const MapGroupPositions groups(game);
    game.rooms = OneBasedArray<RoomRef>(game.roomCount);
    for (int32_t r = 1; r <= game.roomCount; ++r) {
        const RoomRef room = arena.NewRoom();
        *game.rooms.at(r) = room;
        // A missing element leaves the room empty, but it still takes part in
        // the map-group match below like a room without `mapid`.
        const Element element = elements.at(r);
        ApplyMapGroup(game, groups.Of(ReadRoomElement(element, *room, RoomIdReading::LeadingNumber)), *room);
        if (room->subnum > 0) Init_SubRoom_List(xml, element, room->subnum, room, gameIndex, &arena, &groups);
    }
}

}  // namespace

void Init_Game_Info() {
    // The catalogue's names are looked up in any letter case; list each folder once for the whole load.
    const platform::FolderListings listings;
    Init_Game_List();
    Init_Room_List();
    SeparateRoom();
    FindWar3GameId();
}

void Init_Game_List() {
    clsOperXML xml;
    const QString name = QStringLiteral("gamelist.xml");
    if (!Is_File_Exist(ProgramFile(name), name)) return;
    const Element root = xml.LoadFiles(ProgramFile(name));
    int16_t claimed = 0;
    AssignNumber(claimed, xml.GetNodeValue(QStringLiteral("game"), QStringLiteral("n")));
    OneBasedArray<GameInfo>& games = Catalog().GameList;
    if (claimed < 1) {
        games.clear();
        return;
    }
    const NumberedElements elements(root, "g", claimed);
    games = OneBasedArray<GameInfo>(elements.count());
    for (int32_t k = 1; k <= elements.count(); ++k) {
        const Element element = elements.at(k);
        if (!element) continue;
        GameInfo& game = *games.at(k);
        game.listed = true;
        ReadNumberAttr(xml, element, QStringLiteral("id"), game.id);
        game.name = ReadTextAttr(xml, element, QStringLiteral("n"));
        game.ex = ReadTextAttr(xml, element, QStringLiteral("ex"));
    }
}

void Init_Room_List() {
    CatalogState& catalog = Catalog();
    const std::shared_ptr<RoomArena> arena = RoomArena::Create();
    for (int32_t i = 1; i <= catalog.GameNum(); ++i) {
        GameInfo& game = *catalog.GameList.at(i);
        // A list announcing thousands of games it does not hold would otherwise look up "g0\0.xml" for each.
        if (!game.listed) continue;
        const QString id = QString::number(game.id);
        clsOperXML xml;
        const Element root = LoadCatalogFile(xml, QStringLiteral("g%1\\%1.xml").arg(id), id + QStringLiteral(".xml"));
        if (!root) continue;
        const GameFileLists lists = FindLists(root);
        ReadChains(xml, lists.chains);
        ReadServers(xml, lists.servers, game);
        ReadMapGroups(xml, lists.mapGroups, game);
        ReadTopRooms(xml, root, lists.roomCount, game, static_cast<int16_t>(i), *arena);
    }
}

void FindWar3GameId() {
    CatalogState& catalog = Catalog();
    for (const GameInfo& game : catalog.GameList) {
        if (game.ex.toLower() == QLatin1String("war3.exe")) {
            catalog.War3GameId = game.id;
            return;
        }
    }
}

}  // namespace korvath
