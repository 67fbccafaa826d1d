#include "client/shellmain/SysMsgList.h"

#include "client/support/ErrorLog.h"

#include <limits>

namespace korvath {

bool SysMsgListState::Append(const QString& text) {
    if (count == std::numeric_limits<int16_t>::max()) {
        WriteLog(QStringLiteral("SysMsgList: full at %1 lines, \"%2\" dropped").arg(count).arg(text));
        return false;
    }
    ++count;
    entries.resize(count + 1);
    entries[count].text = text;
    return true;
}

const SysMsgEntry* SysMsgListState::Entry(int index) const {
    return index >= 1 && index <= count && index < entries.size() ? &entries[index] : nullptr;
}

SysMsgListState& SysMsgList() {
    static SysMsgListState list;
    return list;
}

}  // namespace korvath
