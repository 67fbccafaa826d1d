/*
 * Answers activity entitlements from an index that is rebuilt on the first look-up after the
 * records or their count change.
 */
#include "client/catalog/LoginGrants.h"

namespace korvath {

const ActRight* LoginGrants::Act(int index) const {
    return index >= 1 && index <= actNum && index < actRight.size() ? &actRight[index] : nullptr;
}

const LoginGrants::RightIndex& LoginGrants::Rights() const {
    // actNum is compared too, since it can change without touching actRight's data.
    const bool current = rights_.made && rights_.actNum == actNum && rights_.records.size() == actRight.size() &&
                         rights_.records.constData() == actRight.constData();
    if (current) return rights_;
    rights_ = {actNum, actRight, {}, true};
    for (int i = 1; i <= actNum; ++i) {
        const ActRight* right = Act(i);
        // An actNum beyond the records ends the walk at the last one held.
        if (!right) break;
        if (!rights_.rightOf.contains(right->actId)) rights_.rightOf.insert(right->actId, right->rightFlag != 0 ? 1 : 2);
    }
    return rights_;
}

uint8_t LoginGrants::RightOf(int32_t actId) const { return Rights().rightOf.value(actId, 3); }

LoginGrants& MyLogin() {
    static LoginGrants grants;
    return grants;
}

}  // namespace korvath
