#include "client/catalog/Prizes.h"

#include "client/support/NumberText.h"
#include "client/support/clsOperXML.h"
#include "platform/paths/ProgramPaths.h"

#include <QFileInfo>

namespace korvath {

PrizeTable& prizeList() {
    static PrizeTable table;
    return table;
}

void Init_Prize() {
    const QString file = platform::ResolvePath(QStringLiteral("files\\prize.xml"));
    if (!QFileInfo(file).isFile()) return;
    clsOperXML xml;
    xml.LoadFiles(file);
    const clsOperXML::Element prize = xml.GetNode_byName(QStringLiteral("Prize"));
    if (!prize) return;
    int16_t count = 0;
    AssignNumber(count, xml.GetNodeValue_byNode(prize, QStringLiteral("n")));
    if (count < 1) return;
    PrizeTable& table = prizeList();
    table.prizes = OneBasedArray<PrizeInfo>(count);
    for (int16_t i = 1; i <= count; ++i) {
        const clsOperXML::Element p = xml.Get_subNode_byNode(prize, QStringLiteral("p%1").arg(i));
        if (!p) continue;
        PrizeInfo& entry = *table.prizes.at(i);
        const auto text = [&](const char* name) { return xml.GetNodeValue_byNode(p, QLatin1String(name)); };
        AssignNumber(entry.id, text("id"));
        AssignNumber(entry.idx, text("idx"));
        entry.name = text("name");
        entry.des = text("des");
        AssignNumber(entry.minlv, text("minlv"));
        AssignNumber(entry.maxlv, text("maxlv"));
        entry.pic = text("pic");
    }
}

}  // namespace korvath
