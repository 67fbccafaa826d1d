#include "client/catalog/MapGroupReader.h"

#include "client/catalog/CatalogAttributes.h"
#include "client/catalog/CatalogText.h"
#include "client/catalog/CatalogValues.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/RepeatedList.h"
#include "client/support/NumberedElements.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvath {
namespace {

using Element = clsOperXML::Element;

// Texts and per-map lists that most map groups or maps of a file share (a
// description, a command list, no download address): made once while they
// repeat.
struct MapGroupValues {
    RepeatedText mdes;
    RepeatedText dl1;
    RepeatedText cmd;
    RepeatedText md5;
    RepeatedList<QString> caption;
    RepeatedList<QString> mna;
    RepeatedList<int32_t> msi;
    RepeatedList<QString> dl1s;
    RepeatedList<int16_t> mid;
    RepeatedList<QString> cmds;
    RepeatedList<QString> md5s;
};

// The attributes a map reads, from one walk over them: the first of each
// name counts, as a look-up by name finds it, and a missing one reads "".
enum MapAttribute { kDl1, kMsi, kMna, kMid, kCmd, kMd5, kMapAttributeCount };

int MapAttributeOf(const char* name) {
    // Every name a map reads has three letters.
    if (name[0] == '\0' || name[1] == '\0' || name[2] == '\0' || name[3] != '\0') return -1;
    const auto is = [name](const char* other) { return name[1] == other[1] && name[2] == other[2]; };
    switch (name[0]) {
    case 'c': return is("cmd") ? kCmd : -1;
    case 'd': return is("dl1") ? kDl1 : -1;
    case 'm': return is("mna") ? kMna : is("msi") ? kMsi : is("mid") ? kMid : is("md5") ? kMd5 : -1;
    default: return -1;
    }
}

// A map's file name and its caption (MapCaption of the name) from the name's
// UTF-8 bytes. A plain ASCII name is widened as Latin-1, cheaper than the
// general conversion, and so is its caption, made from the bytes by the same
// steps as MapCaption: a large catalogue names tens of thousands of maps.
struct MapName {
    QString mna;
    QString caption;
};

// Copies `from` to `to` without every `piece`, found left to right as
// QString::remove finds them; answers the length copied. `to` may be `from`:
// each copy lands before the next place searched.
std::size_t Without(const char* from, std::size_t length, std::string_view piece, char* to) {
    const std::string_view text(from, length);
    std::size_t kept = 0;
    std::size_t next = 0;
    for (std::size_t found = text.find(piece); found != std::string_view::npos;
         next = found + piece.size(), found = text.find(piece, next)) {
        std::memmove(to + kept, from + next, found - next);
        kept += found - next;
    }
    std::memmove(to + kept, from + next, length - next);
    return kept + length - next;
}

QString AsciiCaption(const char* bytes, std::size_t length) {
    thread_local std::string buffer;
    buffer.resize(length);
    char* text = buffer.data();
    std::size_t size = Without(bytes, length, "DotA", text);
    size = Without(text, size, ".w3x", text);
    std::replace(text, text + size, '_', ' ');
    std::size_t first = 0;
    while (first < size && text[first] == ' ') ++first;
    while (size > first && text[size - 1] == ' ') --size;
    return QString::fromLatin1(text + first, static_cast<qsizetype>(size - first));
}

MapName MapNameOf(const char* bytes) {
    const std::size_t length = std::strlen(bytes);
    unsigned char bits = 0;
    for (std::size_t k = 0; k < length; ++k) bits |= static_cast<unsigned char>(bytes[k]);
    MapName name;
    if (length == 0 || bits >= 0x80) {
        name.mna = QString::fromUtf8(QByteArrayView(bytes, static_cast<qsizetype>(length)));
        name.caption = MapCaption(name.mna);
    } else {
        name.mna = QString::fromLatin1(bytes, static_cast<qsizetype>(length));
        name.caption = AsciiCaption(bytes, length);
    }
    return name;
}

std::array<const char*, kMapAttributeCount> MapAttributes(pugi::xml_node map) {
    std::array<const char*, kMapAttributeCount> values{};
    for (pugi::xml_attribute attribute = map.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const int which = MapAttributeOf(attribute.name());
        if (which >= 0 && !values[which]) values[which] = attribute.value();
    }
    for (const char*& value : values) value = value ? value : "";
    return values;
}

// A group's own attributes, from one walk over them: the first of each name
// counts, and a missing one reads "".
struct GroupAttributes {
    const char* id = nullptr;
    const char* mdes = nullptr;
    const char* num = nullptr;
};

GroupAttributes GroupAttributesOf(pugi::xml_node group) {
    GroupAttributes values;
    for (pugi::xml_attribute attribute = group.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        const char** value = SameText(name, "id")     ? &values.id
                             : SameText(name, "mdes") ? &values.mdes
                             : SameText(name, "num")  ? &values.num
                                                      : nullptr;
        if (value && !*value) *value = attribute.value();
    }
    for (const char** value : {&values.id, &values.mdes, &values.num}) *value = *value ? *value : "";
    return values;
}

// The lists of a group whose one map is `map`, each made straight from its
// value: most groups of a large file hold one map.
void ReadOneMap(pugi::xml_node map, MapGroup& group, MapGroupValues& v) {
    const std::array<const char*, kMapAttributeCount> a = MapAttributes(map);
    MapName name = MapNameOf(a[kMna]);
    group.caption = v.caption.TakeOne(std::move(name.caption));
    group.mna = v.mna.TakeOne(std::move(name.mna));
    int32_t msi = 0;
    ReadWholeValue(a[kMsi], msi);
    group.msi = v.msi.TakeOne(msi);
    group.dl1 = v.dl1s.TakeOne(v.dl1.Of(a[kDl1]));
    int16_t mid = 0;
    ReadWholeValue(a[kMid], mid);
    group.mid = v.mid.TakeOne(mid);
    group.cmd = v.cmds.TakeOne(v.cmd.Of(a[kCmd]));
    group.md5 = v.md5s.TakeOne(v.md5.Of(a[kMd5]));
}

// Where one map's values go: the lists a group is being given, or the
// group's own lists when it holds far fewer maps than it counts.
struct MapInto {
    QString& dl1;
    int32_t& msi;
    QString& mna;
    QString& caption;
    int16_t& mid;
    QString& cmd;
    QString& md5;
};

void ReadMap(pugi::xml_node map, const MapInto& into, MapGroupValues& v) {
    const std::array<const char*, kMapAttributeCount> a = MapAttributes(map);
    into.dl1 = v.dl1.Of(a[kDl1]);
    ReadWholeValue(a[kMsi], into.msi);
    MapName name = MapNameOf(a[kMna]);
    into.mna = std::move(name.mna);
    into.caption = std::move(name.caption);
    ReadWholeValue(a[kMid], into.mid);
    into.cmd = v.cmd.Of(a[kCmd]);
    into.md5 = v.md5.Of(a[kMd5]);
}

// A group that counts far more maps than it holds: lists of its own that
// hold the maps it has, each other position reading as an empty map.
void ReadFewMaps(const NumberedElements& maps, MapGroup& group, MapGroupValues& v) {
    const qsizetype held = maps.held();
    group.caption = OneBasedArray<QString>::Holding(group.num, held);
    group.mna = OneBasedArray<QString>::Holding(group.num, held);
    group.msi = OneBasedArray<int32_t>::Holding(group.num, held);
    group.dl1 = OneBasedArray<QString>::Holding(group.num, held);
    group.mid = OneBasedArray<int16_t>::Holding(group.num, held);
    group.cmd = OneBasedArray<QString>::Holding(group.num, held);
    group.md5 = OneBasedArray<QString>::Holding(group.num, held);
    for (int32_t i = 0; i < maps.held(); ++i) {
        const int32_t m = maps.position(i);
        ReadMap(maps.node(i),
                {*group.dl1.Write(m), *group.msi.Write(m), *group.mna.Write(m), *group.caption.Write(m),
                 *group.mid.Write(m), *group.cmd.Write(m), *group.md5.Write(m)},
                v);
    }
}

void ReadMaps(const Element& element, MapGroup& group, MapGroupValues& v) {
    const GroupAttributes attributes = GroupAttributesOf(element.node());
    ReadNumberValue(attributes.id, group.id);
    group.mdes = v.mdes.Of(attributes.mdes);
    int16_t claimed = 0;
    ReadWholeValue(attributes.num, claimed);
    const NumberedElements maps(element, "map", claimed, 0);
    group.num = static_cast<int16_t>(maps.count());
    if (group.num < 1) return;
    if (group.num == 1 && maps.held() == 1) return ReadOneMap(maps.node(0), group, v);
    if (group.num > 2 * maps.held()) return ReadFewMaps(maps, group, v);
    for (auto* list : {&v.caption, &v.mna, &v.dl1s, &v.cmds, &v.md5s}) list->Start(group.num);
    v.msi.Start(group.num);
    v.mid.Start(group.num);
    for (int32_t i = 0; i < maps.held(); ++i) {
        const int32_t m = maps.position(i);
        ReadMap(maps.node(i),
                {v.dl1s.at(m), v.msi.at(m), v.mna.at(m), v.caption.at(m), v.mid.at(m), v.cmds.at(m), v.md5s.at(m)}, v);
    }
    group.caption = v.caption.Take();
    group.mna = v.mna.Take();
    group.msi = v.msi.Take();
    group.dl1 = v.dl1s.Take();
    group.mid = v.mid.Take();
    group.cmd = v.cmds.Take();
    group.md5 = v.md5s.Take();
}

}  // namespace

void ReadMapGroups(const clsOperXML& xml, const clsOperXML::Element& groups, GameInfo& game) {
    if (!groups) return;
    int16_t claimed = 0;
    ReadNumberAttr(xml, groups, QStringLiteral("count"), claimed);
    if (claimed < 1) return;
    game.mapGroupCount = claimed;
    // Groups are taken by node position; a position that holds no element (a
    // comment, say, or one past the last node) is an empty group, which
    // costs nothing of its own.
    std::vector<std::pair<int32_t, pugi::xml_node>> elements;
    int32_t position = 0;
    for (pugi::xml_node child = groups.node().first_child(); child && position < claimed;
         child = child.next_sibling()) {
        ++position;
        if (child.type() == pugi::node_element) elements.emplace_back(position, child);
    }
    game.mapGroups = OneBasedArray<MapGroup>::Holding(claimed, static_cast<qsizetype>(elements.size()));
    MapGroupValues values;
    for (const auto& [g, child] : elements) ReadMaps(groups.Sibling(child), *game.mapGroups.Write(g), values);
}

}  // namespace korvath
