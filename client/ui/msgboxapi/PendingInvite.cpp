#include "client/ui/msgboxapi/PendingInvite.h"

namespace korvath {

PendingInviteRecord& PendingInvite() {
    static PendingInviteRecord invite;
    return invite;
}

}  // namespace korvath
