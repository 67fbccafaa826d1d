/*
 * Loads the prize file into one program-wide table, section by section. Each section states a
 * count, and its numbered children are gathered in one pass and handed to a small function that
 * fills one entry. A section that is skipped leaves its part of the table as it was, while one
 * that is read replaces its whole list.
 */
#include "client/catalog/Prizes.h"

#include "client/support/NumberText.h"
#include "client/support/NumberedElements.h"
#include "client/support/clsOperXML.h"
#include "platform/paths/ProgramPaths.h"

#include <QFileInfo>

namespace korvath {
namespace {

// The section's count "n" when the section is there and counts 1 or more.
int16_t SectionCount(clsOperXML& xml, const clsOperXML::Element& section) {
    // Stays 0 for an absent section, which callers treat like a stated count below 1.
    int16_t count = 0;
    if (section) AssignNumber(count, xml.GetNodeValue_byNode(section, QStringLiteral("n")));
    return count;
}

// Calls `read` with each child `prefix` + i (1 … count) of `section` that is
// there, found in one pass over the section's children; the table keeps
// records only for the entries the file holds.
template <typename Entry, typename Read>
void ReadSection(clsOperXML& xml, const clsOperXML::Element& section, const char* prefix, int16_t count,
                 OneBasedArray<Entry>& entries, Read read) {
    const NumberedElements children(section, prefix, count);
    // A fresh list sized by what was found: if 5 are stated and only p2 and p4 exist, two records
    // are kept and places 1, 3 and 5 have none.
    entries = OneBasedArray<Entry>::Holding(children.count(), children.held());
    for (int32_t i = 0; i < children.held(); ++i) {
        const clsOperXML::Element child = children.element(i);
        // `i` runs over the children found, not their numbers, so the entry's place comes from
        // position(i).
        read(*entries.Write(children.position(i)),
             [&](const char* name) { return xml.GetNodeValue_byNode(child, QLatin1String(name)); });
    }
}

}  // namespace

PrizeTable& prizeList() {
    // Built at the first call; every caller gets a reference to the same table and may change it.
    static PrizeTable table;
    return table;
}

void Init_Prize() {
    const QString file = platform::ResolvePath(QStringLiteral("files\\prize.xml"));
    // Without the file, the table keeps its present contents.
    if (!QFileInfo(file).isFile()) return;
    clsOperXML xml;
    xml.LoadFiles(file);
    PrizeTable& table = prizeList();

    const clsOperXML::Element prize = xml.GetNode_byName(QStringLiteral("Prize"));
    if (const int16_t count = SectionCount(xml, prize); count >= 1) {
        ReadSection(xml, prize, "p", count, table.prizes, [](PrizeInfo& entry, const auto& text) {
            AssignNumber(entry.id, text("id"));
            AssignNumber(entry.idx, text("idx"));
            entry.name = text("name");
            entry.des = text("des");
            AssignNumber(entry.minlv, text("minlv"));
            AssignNumber(entry.maxlv, text("maxlv"));
            entry.pic = text("pic");
        });
    }

    const clsOperXML::Element url = xml.GetNode_byName(QStringLiteral("URL"));
    if (const int16_t count = SectionCount(xml, url); count >= 1) {
        ReadSection(xml, url, "u", count, table.urls, [](QString& entry, const auto& text) { entry = text("url"); });
    }

    const clsOperXML::Element goods = xml.GetNode_byName(QStringLiteral("Goods"));
    const int16_t count = SectionCount(xml, goods);
    // Goods come last, so leaving here skips nothing else.
    if (count < 1) return;
    ReadSection(xml, goods, "g", count, table.goods, [](GoodsInfo& entry, const auto& text) {
        AssignNumber(entry.id, text("id"));
        entry.pic = text("pic");
        entry.name = text("name");
        entry.des = text("des");
    });
}

}  // namespace korvath
