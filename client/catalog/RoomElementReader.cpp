#include "client/catalog/RoomElementReader.h"

#include "client/catalog/CatalogValues.h"
#include "client/catalog/GameTable.h"
#include "client/support/NumberText.h"

#include <array>
#include <cstring>

namespace korvath {
namespace {

constexpr int32_t kMaxSubRooms = 32767;

// The attributes a room reads.
enum RoomAttribute { kId, kNa, kNum, kCt, kIp, kN, kShow, kBm, kPd, kAh, kAt, kRtype, kRd, kRd2, kV, kPt, kPe, kMapid, kAttributeCount };

int RoomAttributeOf(const char* name) {
    const auto is = [name](const char* other) { return SameText(name, other); };
    switch (name[0]) {
    case 'a': return is("ah") ? kAh : is("at") ? kAt : -1;
    case 'b': return is("bm") ? kBm : -1;
    case 'c': return is("ct") ? kCt : -1;
    case 'i': return is("id") ? kId : is("ip") ? kIp : -1;
    case 'm': return is("mapid") ? kMapid : -1;
    case 'n': return is("n") ? kN : is("na") ? kNa : is("num") ? kNum : -1;
    case 'p': return is("pd") ? kPd : is("pt") ? kPt : is("pe") ? kPe : -1;
    case 'r': return is("rtype") ? kRtype : is("rd") ? kRd : is("rd2") ? kRd2 : -1;
    case 's': return is("show") ? kShow : -1;
    case 'v': return is("v") ? kV : -1;
    default: return -1;
    }
}

// The values of a room element's attributes from one walk over them: the
// first attribute of each name counts, as a look-up by name finds it, and a
// missing one reads as "".
class RoomAttributes {
public:
    explicit RoomAttributes(pugi::xml_node element) : texts_(LastTexts()) {
        values_.fill("");
        std::array<bool, kAttributeCount> seen{};
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const int which = RoomAttributeOf(attribute.name());
            if (which < 0 || seen[which]) continue;
            seen[which] = true;
            values_[which] = attribute.value();
        }
    }

    // The same text for an attribute whose value most rooms of a catalogue
    // share (their name, servers, prize, conditions): made once while it repeats
    // from room to room, and shared, instead of a copy in every room.
    const QString& SharedText(RoomAttribute which) const { return texts_[which].Of(values_[which]); }

    // Read from the bytes: see CatalogValues.h.
    template <typename T>
    void Number(RoomAttribute which, T& field) const {
        ReadNumberValue(values_[which], field);
    }
    template <typename T>
    void Whole(RoomAttribute which, T& field) const {
        ReadWholeValue(values_[which], field);
    }

private:
    using Texts = std::array<RepeatedText, kAttributeCount>;

    static Texts& LastTexts() {
        thread_local Texts last;
        return last;
    }

    std::array<const char*, kAttributeCount> values_;
    Texts& texts_;
};

// QString::number of a map id without its general number formatting: a
// large catalogue writes one for every room.
QString DecimalText(int16_t value) {
    std::array<char16_t, 8> digits{};
    auto* end = digits.data() + digits.size();
    auto* first = end;
    int32_t rest = value < 0 ? -int32_t{value} : value;
    do {
        *--first = static_cast<char16_t>(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0) *--first = u'-';
    return QString(reinterpret_cast<const QChar*>(first), end - first);
}

}  // namespace

int16_t ReadRoomElement(pugi::xml_node element, cls_room& room, RoomIdReading idReading) {
    const RoomAttributes a(element);
    if (idReading == RoomIdReading::LeadingNumber) {
        a.Number(kId, room.roomid);
    } else {
        a.Whole(kId, room.roomid);
    }
    room.roomName = a.SharedText(kNa);
    a.Whole(kNum, room.MaxNum);
    a.Number(kCt, room.rtype);  // `ct` is the category; `rtype` below is the war-team mark
    room.ip = a.SharedText(kIp);
    a.Whole(kN, room.subnum);
    if (room.subnum > kMaxSubRooms) room.subnum = kMaxSubRooms;
    a.Number(kShow, room.show);
    room.signWeb = a.SharedText(kBm);
    room.prize = a.SharedText(kPd);
    a.Number(kAh, room.bAutoHost);
    a.Number(kAt, room.bAutoTeam);
    a.Number(kRtype, room.roomType);
    room.Condition = a.SharedText(kRd);
    room.desc2 = a.SharedText(kRd2);
    a.Number(kV, room.Tuijiandu);
    a.Number(kPt, room.PrizeType);
    a.Number(kPe, room.zhibolv);
    if (room.Tuijiandu > 0) room.tuijian = true;
    int16_t mapGroupId = 0;
    a.Number(kMapid, mapGroupId);
    return mapGroupId;
}

void ApplyMapGroup(const GameInfo& game, int16_t position, cls_room& room) {
    const MapGroup* group = position <= game.mapGroupCount ? game.mapGroups.at(position) : nullptr;
    if (!group) return;
    room.mapDes = group->mdes;
    room.mapNum = group->num;
    room.MapsIndex = position;
    if (group->num < 1 || group->mna.count() < 1) return;
    // Rooms of one group follow each other: their map id is one text.
    thread_local int16_t lastMapId = 0;
    thread_local QString lastMapIdText;
    if (lastMapIdText.isNull() || lastMapId != *group->mid.at(1)) {
        lastMapId = *group->mid.at(1);
        lastMapIdText = DecimalText(lastMapId);
    }
    room.mapid = lastMapIdText;
    room.mapCmd = *group->cmd.at(1);
    room.mapurl = *group->dl1.at(1);
    room.maplen = *group->msi.at(1);
    room.mapname = *group->mna.at(1);
}

}  // namespace korvath
