#pragma once

#include <cstdint>
#include <unordered_set>

namespace korvath {

// The ids of the games whose folder "g<id>" (in any letter case) the program
// folder holds, from one listing of it made when this is made: a list of
// thousands of games then costs one listing and a look-up per game, not a
// question to the file system for each.
class GameFolders {
public:
    GameFolders();

    bool Has(int32_t id) const { return ids_.count(id) > 0; }

private:
    std::unordered_set<int32_t> ids_;
};

}  // namespace korvath
