#include "client/catalog/Advertisements.h"

#include "client/support/PopupPlace.h"
#include "client/support/NumberText.h"
#include "client/support/NumberedElements.h"
#include "client/support/clsOperXML.h"
#include "platform/paths/ProgramPaths.h"

#include <QFileInfo>

namespace korvath {

AdInfo* AdTable::First(int32_t t) {
    for (const auto held : entries.Held()) {
        if (held.record.t == t) return &held.record;
    }
    return nullptr;
}

QPoint AdPagePlace(const AdInfo& entry, int32_t mainWidth, int32_t mainHeight) {
    return PopupPlace(mainWidth, mainHeight, entry.w, entry.h);
}

AdTable& AdList() {
    static AdTable table;
    return table;
}

void Init_Ads() {
    const QString file = platform::ResolvePath(QStringLiteral("files\\ad.xml"));
    if (!QFileInfo(file).isFile()) return;
    clsOperXML xml;
    const clsOperXML::Element root = xml.LoadFiles(file);
    const clsOperXML::Element adnum = xml.GetNode_byName(QStringLiteral("adnum"));
    if (!adnum) return;
    int16_t count = 0;
    AssignNumber(count, xml.GetNodeValue_byNode(adnum, QStringLiteral("num")));
    if (count < 1) return;
    AdTable& table = AdList();
    // Each entry is the root's first child of its name, all found in one pass
    // over the children; the table keeps records only for the entries held.
    const NumberedElements ads(root, "ad", count);
    table.entries = OneBasedArray<AdInfo>::Holding(ads.count(), ads.held());
    for (int32_t i = 0; i < ads.held(); ++i) {
        const clsOperXML::Element ad = ads.element(i);
        AdInfo& entry = *table.entries.Write(ads.position(i));
        const auto text = [&](const char* name) { return xml.GetNodeValue_byNode(ad, QLatin1String(name)); };
        AssignNumber(entry.t, text("t"));
        AssignNumber(entry.act, text("act"));
        AssignNumber(entry.pos, text("pos"));
        AssignNumber(entry.h, text("h"));
        AssignNumber(entry.w, text("w"));
        entry.hr = text("hr");
    }
}

}  // namespace korvath
