#include "client/catalog/RoomElementReader.h"

#include "client/catalog/CatalogAttributes.h"
#include "client/catalog/GameTable.h"

#include <limits>

namespace korvath {
namespace {

constexpr int32_t kMaxSubRooms = 32767;

// k of an element named "r" followed by k in plain decimal; 0 for any other name.
int32_t RoomNumber(const char* name) {
    if (name[0] != 'r' || name[1] < '1' || name[1] > '9') return 0;
    int32_t number = 0;
    for (const char* c = name + 1; *c; ++c) {
        if (*c < '0' || *c > '9' || number > kMaxSubRooms) return 0;
        number = number * 10 + (*c - '0');
    }
    return number;
}

}  // namespace

QList<clsOperXML::Element> RoomElements(const clsOperXML& xml, const clsOperXML::Element& parent, int32_t count) {
    QList<clsOperXML::Element> elements(count > 0 ? count : 0);
    for (const clsOperXML::Element& child : xml.ChildNodes(parent, std::numeric_limits<qsizetype>::max())) {
        if (!child) continue;
        const int32_t k = RoomNumber(child.node().name());
        if (k >= 1 && k <= count && !elements.at(k - 1)) elements[k - 1] = child;
    }
    return elements;
}

void ReadRoomElement(const clsOperXML& xml, const clsOperXML::Element& element, cls_room& room,
                     RoomIdReading idReading) {
    const auto text = [&](const char* name) { return ReadTextAttr(xml, element, QString::fromLatin1(name)); };
    const auto number = [&](const char* name, auto& field) {
        ReadNumberAttr(xml, element, QString::fromLatin1(name), field);
    };
    const auto whole = [&](const char* name, auto& field) {
        ReadWholeAttr(xml, element, QString::fromLatin1(name), field);
    };

    if (idReading == RoomIdReading::LeadingNumber) {
        number("id", room.roomid);
    } else {
        whole("id", room.roomid);
    }
    room.roomName = text("na");
    whole("num", room.MaxNum);
    number("ct", room.rtype);  // `ct` is the category; `rtype` below is the war-team mark
    room.ip = text("ip");
    whole("n", room.subnum);
    if (room.subnum > kMaxSubRooms) room.subnum = kMaxSubRooms;
    number("show", room.show);
    room.signWeb = text("bm");
    room.prize = text("pd");
    number("ah", room.bAutoHost);
    number("at", room.bAutoTeam);
    number("rtype", room.roomType);
    room.Condition = text("rd");
    room.desc2 = text("rd2");
    number("v", room.Tuijiandu);
    number("pt", room.PrizeType);
    number("pe", room.zhibolv);
    if (room.Tuijiandu > 0) room.tuijian = true;
}

int16_t RoomMapGroupId(const clsOperXML& xml, const clsOperXML::Element& element) {
    int16_t id = 0;
    ReadNumberAttr(xml, element, QStringLiteral("mapid"), id);
    return id;
}

void ApplyMapGroup(const GameInfo& game, int16_t groupId, cls_room& room) {
    for (int16_t g = 1; g <= game.mapGroupCount; ++g) {
        const MapGroup* group = game.mapGroups.at(g);
        if (!group || group->id != groupId) continue;
        room.mapDes = group->mdes;
        room.mapNum = group->num;
        room.MapsIndex = g;
        if (group->num >= 1 && group->mna.count() >= 1) {
            room.mapid = QString::number(*group->mid.at(1));
            room.mapCmd = *group->cmd.at(1);
            room.mapurl = *group->dl1.at(1);
            room.maplen = *group->msi.at(1);
            room.mapname = *group->mna.at(1);
        }
        return;
    }
}

}  // namespace korvath
