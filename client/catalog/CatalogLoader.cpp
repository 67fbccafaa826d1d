#include "client/catalog/CatalogLoader.h"

#include "client/catalog/CatalogAttributes.h"
#include "client/catalog/CatalogText.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/RoomArena.h"
#include "client/catalog/RoomBuckets.h"
#include "client/catalog/RoomElementReader.h"
#include "client/catalog/SubRoomLoader.h"
#include "client/support/FileHelpers.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/ProgramPaths.h"

#include <QStringList>

namespace korvath {
namespace {

using Element = clsOperXML::Element;

// Counts of the catalogue are 16-bit. Every loop over a count runs on a wider
// counter: a 16-bit one would wrap after 32767 and never end.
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

QString Numbered(const char* prefix, qsizetype number) {
    return QString::fromLatin1(prefix) + QString::number(number);
}

void ReadChains(const clsOperXML& xml) {
    const Element auid = xml.GetNode_byName(QStringLiteral("auid"));
    if (!auid) return;
    int16_t chainCount = 0;
    ReadNumberAttr(xml, auid, QStringLiteral("num"), chainCount);
    if (chainCount < 1) return;
    // The chains of the last game file that has any stand for every game.
    OneBasedArray<ActIdList>& chains = Catalog().ActIdLists;
    chains = OneBasedArray<ActIdList>(chainCount);
    for (int32_t j = 1; j <= chainCount; ++j) {
        const Element tp = xml.Get_subNode_byNode(auid, Numbered("tp", j - 1));
        const QString text = xml.GetNodeValue_byNode(tp, QString());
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
    ReadNumberAttr(xml, servers, QStringLiteral("n"), game.ipCount);
    if (game.ipCount < 1) return;
    game.ipText = OneBasedArray<QString>(game.ipCount);
    game.ipValue = OneBasedArray<int32_t>(game.ipCount);
    game.ping = QList<int32_t>(game.ipCount + 1, kNoPing);
    for (int32_t k = 1; k <= game.ipCount; ++k) {
        const Element server = xml.Get_subNode_byNode(servers, Numbered("ip", k));
        if (!server) continue;
        *game.ipText.at(k) = xml.GetNodeValue_byNode(server, QString());
        *game.ipValue.at(k) = IPToLong(*game.ipText.at(k));
    }
}

void ReadMaps(const clsOperXML& xml, const Element& element, MapGroup& group) {
    ReadNumberAttr(xml, element, QStringLiteral("id"), group.id);
    group.mdes = ReadTextAttr(xml, element, QStringLiteral("mdes"));
    ReadWholeAttr(xml, element, QStringLiteral("num"), group.num);
    if (group.num < 1) return;
    group.caption = OneBasedArray<QString>(group.num);
    group.mna = OneBasedArray<QString>(group.num);
    group.msi = OneBasedArray<int32_t>(group.num);
    group.dl1 = OneBasedArray<QString>(group.num);
    group.mid = OneBasedArray<int16_t>(group.num);
    group.cmd = OneBasedArray<QString>(group.num);
    group.md5 = OneBasedArray<QString>(group.num);
    for (int32_t m = 1; m <= group.num; ++m) {
        const Element map = xml.Get_subNode_byNode(element, Numbered("map", m - 1));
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
    ReadNumberAttr(xml, groups, QStringLiteral("count"), game.mapGroupCount);
    if (game.mapGroupCount < 1) return;
    game.mapGroups = OneBasedArray<MapGroup>(game.mapGroupCount);
    // Groups are taken by node position; a position that holds no element
    // (a comment, say) is an empty group.
    const QList<Element> nodes = xml.ChildNodes(groups, game.mapGroupCount);
    for (qsizetype g = 1; g <= nodes.size(); ++g) {
        if (nodes.at(g - 1)) ReadMaps(xml, nodes.at(g - 1), *game.mapGroups.at(g));
    }
}

void ReadTopRooms(const clsOperXML& xml, const Element& root, GameInfo& game, int16_t gameIndex, RoomArena& arena) {
    AssignNumber(game.roomCount, xml.GetNodeValue(QStringLiteral("num"), QStringLiteral("n")));
    if (game.roomCount > kMaxTopRooms) game.roomCount = kMaxTopRooms;
    if (game.roomCount < 1) return;
    game.rooms = OneBasedArray<RoomRef>(game.roomCount);
    const QList<Element> elements = RoomElements(root, game.roomCount);
    for (int32_t r = 1; r <= game.roomCount; ++r) {
        const RoomRef room = arena.NewRoom();
        *game.rooms.at(r) = room;
        // A missing element leaves the room empty, but it still takes part in
        // the map-group match below like a room without `mapid`.
        const Element element = elements.at(r - 1);
        ApplyMapGroup(game, ReadRoomElement(element, *room, RoomIdReading::LeadingNumber), *room);
        if (room->subnum > 0) Init_SubRoom_List(xml, element, room->subnum, room, gameIndex, &arena);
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
    xml.LoadFiles(ProgramFile(name));
    int16_t gameNum = 0;
    AssignNumber(gameNum, xml.GetNodeValue(QStringLiteral("game"), QStringLiteral("n")));
    OneBasedArray<GameInfo>& games = Catalog().GameList;
    if (gameNum < 1) {
        games.clear();
        return;
    }
    games = OneBasedArray<GameInfo>(gameNum);
    for (int32_t k = 1; k <= gameNum; ++k) {
        const Element element = xml.GetNode_byName(Numbered("g", k));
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
