#include "client/social/BlackList.h"

namespace korvath {

int BlackListState::Find(const QString& name) const {
    for (int i = 1; i <= Count; ++i)
        if (Names.value(i - 1) == name) return i;
    return 0;
}

BlackListState& BlackList() {
    static BlackListState list;
    return list;
}

}  // namespace korvath
