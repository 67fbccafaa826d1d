#include "client/shellmain/NoticeTypewriter.h"

#include "client/support/NumberText.h"

namespace korvath {

bool DoCharOneAndOneEx(const QStringList& lines, NoticeLabels& labels) {
    for (qsizetype i = 0; i < lines.size() && i < static_cast<qsizetype>(labels.size()); ++i) {
        NoticeLabel& label = labels[static_cast<size_t>(i)];
        const qsizetype shown = ReadNumber<int32_t>(label.tag).value_or(0);
        if (shown >= lines[i].size()) continue;
        label.visible = true;
        label.tag = QString::number(shown + 1);
        label.caption = lines[i].left(shown + 1);
        return true;
    }
    return false;
}

}  // namespace korvath
