#include "client/catalog/LoginGrants.h"

namespace korvath {

const ActRight* LoginGrants::Act(int index) const {
    return index >= 1 && index <= actNum && index < actRight.size() ? &actRight[index] : nullptr;
}

LoginGrants& MyLogin() {
    static LoginGrants grants;
    return grants;
}

}  // namespace korvath
