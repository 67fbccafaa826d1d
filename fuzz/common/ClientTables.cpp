#include "fuzz/common/ClientTables.h"

#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "fuzz/common/FuzzSupport.h"

namespace fuzz {

const korvath::MessageTables& ClientTables() {
    static const korvath::MessageTables* tables = [] {
        // Kept for the process's lifetime: harnesses use it until exit.
        auto* made = new korvath::MessageTables;
        korvath::RegisterMessageTables(*made);
        DropLogLines();
        return made;
    }();
    return *tables;
}

}  // namespace fuzz
