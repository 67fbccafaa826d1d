#include "client/shellmain/SysMsgLine.h"

#include "client/shellmain/SysMsgList.h"
#include "client/ui/WindowRegistry.h"

namespace korvath {
namespace {

constexpr int kEnterLeft = 800;
constexpr int kGap = 400;
constexpr int kStep = 3;
constexpr int kLeaveRight = 200;

bool Idle(const SysMsgLabel& label) { return label.tag == QLatin1String("0"); }

}  // namespace

bool SysMsgLineMoves() {
    return SysMsgList().count >= 1 && ProgramWindows().FormOpen.value(QStringLiteral("frmmain"));
}

void PlaySysMsg(SysMsgLabels& labels, const std::function<int(const QString&)>& textWidth) {
    if (!SysMsgLineMoves()) return;
    SysMsgListState& list = SysMsgList();
    const int count = list.count;
    for (size_t i = 0; i < labels.size(); ++i) {
        SysMsgLabel& label = labels[i];
        if (!Idle(label)) continue;
        list.shown = static_cast<int16_t>(list.shown % count + 1);
        label.tag = QString::number(list.shown);
        const SysMsgEntry* entry = list.Entry(list.shown);
        label.caption = entry ? entry->text : QString();
        label.width = textWidth ? textWidth(label.caption) : 0;
        const SysMsgLabel& before = labels[i == 0 ? labels.size() - 1 : i - 1];
        if (!Idle(before)) label.left = before.left + before.width + kGap;
        if (label.left < kEnterLeft) label.left = kEnterLeft;
        label.visible = true;
    }
    for (SysMsgLabel& label : labels) {
        if (Idle(label)) continue;
        if (label.left + label.width > kLeaveRight) {
            label.left -= kStep;
            continue;
        }
        label = SysMsgLabel{};
    }
}

}  // namespace korvath
