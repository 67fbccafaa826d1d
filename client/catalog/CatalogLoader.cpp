#include "client/catalog/CatalogLoader.h"

#include "client/catalog/CatalogAttributes.h"
#include "client/catalog/CatalogText.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/MapGroupPositions.h"
#include "client/catalog/RoomArena.h"
#include "client/catalog/RoomBuckets.h"
#include "client/catalog/RoomElementReader.h"
#include "client/catalog/SubRoomLoader.h"
#include "client/support/FileHelpers.h"
#include "client/support/NumberedElements.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/ProgramPaths.h"

#include <QStringList>

#include <algorithm>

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

void ReadChains(const clsOperXML& xml) {
    const Element auid = xml.GetNode_byName(QStringLiteral("auid"));
    if (!auid) return;
    int16_t chainCount = 0;
    ReadNumberAttr(xml, auid, QStringLiteral("num"), chainCount);
    if (chainCount < 1) return;
    // The chains of the last game file that has any stand for every game.
    const NumberedElements elements(auid, "tp", chainCount, 0);
    OneBasedArray<ActIdList>& chains = Catalog().ActIdLists;
    chains = OneBasedArray<ActIdList>(elements.count());
    for (int32_t j = 1; j <= elements.count(); ++j) {
        const QString text = xml.GetNodeValue_byNode(elements.at(j), QString());
        if (text.isEmpty()) continue;
        const QStringList pieces = text.split(QLatin1Char(',')).mid(0, kMaxChainIds);
        ActIdList& chain = *chains.at(j);
        chain.ids = OneBasedArray<int16_t>(pieces.size());
        for (qsizetype n = 1; n <= pieces.size(); ++n) AssignNumber(*chain.ids.at(n), pieces.at(n - 1));
    }
}

void ReadServers(const clsOperXML& xml, GameInfo& game) {
    const Element servers = xml.GetNode_byName(QStringLiteral("ip"));
    if (!servers) return;
    int16_t claimed = 0;
    ReadNumberAttr(xml, servers, QStringLiteral("n"), claimed);
    const NumberedElements elements(servers, "ip", claimed);
    game.ipCount = static_cast<int16_t>(elements.count());
    if (game.ipCount < 1) return;
    game.ipText = OneBasedArray<QString>(game.ipCount);
    game.ipValue = OneBasedArray<int32_t>(game.ipCount);
    game.ping = QList<int32_t>(game.ipCount + 1, kNoPing);
    for (int32_t k = 1; k <= game.ipCount; ++k) {
        const Element server = elements.at(k);
        if (!server) continue;
        *game.ipText.at(k) = xml.GetNodeValue_byNode(server, QString());
        *game.ipValue.at(k) = IPToLong(*game.ipText.at(k));
    }
}

void ReadMaps(const clsOperXML& xml, const Element& element, MapGroup& group) {
    ReadNumberAttr(xml, element, QStringLiteral("id"), group.id);
    group.mdes = ReadTextAttr(xml, element, QStringLiteral("mdes"));
    int16_t claimed = 0;
    ReadWholeAttr(xml, element, QStringLiteral("num"), claimed);
    const NumberedElements maps(element, "map", claimed, 0);
    group.num = static_cast<int16_t>(maps.count());
    if (group.num < 1) return;
    group.caption = OneBasedArray<QString>(group.num);
    group.mna = OneBasedArray<QString>(group.num);
    group.msi = OneBasedArray<int32_t>(group.num);
    group.dl1 = OneBasedArray<QString>(group.num);
    group.mid = OneBasedArray<int16_t>(group.num);
    group.cmd = OneBasedArray<QString>(group.num);
    group.md5 = OneBasedArray<QString>(group.num);
    for (int32_t m = 1; m <= group.num; ++m) {
        const Element map = maps.at(m);
        if (!map) continue;
        *group.dl1.at(m) = ReadTextAttr(xml, map, QStringLiteral("dl1"));
        ReadWholeAttr(xml, map, QStringLiteral("msi"), *group.msi.at(m));
        *group.mna.at(m) = ReadTextAttr(xml, map, QStringLiteral("mna"));
        *group.caption.at(m) = MapCaption(*group.mna.at(m));
        ReadWholeAttr(xml, map, QStringLiteral("mid"), *group.mid.at(m));
        *group.cmd.at(m) = ReadTextAttr(xml, map, QStringLiteral("cmd"));
        *group.md5.at(m) = ReadTextAttr(xml, map, QStringLiteral("md5"));
    }
}

void ReadMapGroups(const clsOperXML& xml, GameInfo& game) {
    const Element groups = xml.GetNode_byName(QStringLiteral("mgroop"));
    if (!groups) return;
    int16_t claimed = 0;
    ReadNumberAttr(xml, groups, QStringLiteral("count"), claimed);
    if (claimed < 1) return;
    // Groups are taken by node position; a position that holds no element
    // (a comment, say) is an empty group. There are no more groups than nodes.
    const QList<Element> nodes = xml.ChildNodes(groups, claimed);
    game.mapGroupCount = static_cast<int16_t>(nodes.size());
    if (game.mapGroupCount < 1) return;
    game.mapGroups = OneBasedArray<MapGroup>(game.mapGroupCount);
    for (qsizetype g = 1; g <= nodes.size(); ++g) {
        if (nodes.at(g - 1)) ReadMaps(xml, nodes.at(g - 1), *game.mapGroups.at(g));
    }
}

void ReadTopRooms(const clsOperXML& xml, const Element& root, GameInfo& game, int16_t gameIndex, RoomArena& arena) {
    int32_t claimed = 0;
    AssignNumber(claimed, xml.GetNodeValue(QStringLiteral("num"), QStringLiteral("n")));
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
        ReadChains(xml);
        ReadServers(xml, game);
        ReadMapGroups(xml, game);
        ReadTopRooms(xml, root, game, static_cast<int16_t>(i), *arena);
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
