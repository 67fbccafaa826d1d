#include "client/social/FriendRoster.h"

namespace korvath {

FriendRosterState& FriendRoster() {
    static FriendRosterState roster;
    return roster;
}

}  // namespace korvath
