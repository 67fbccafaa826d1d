#pragma once

namespace korvath {
class MessageTables;
}

namespace fuzz {

// The client's field tables of every link, registered once per process.
const korvath::MessageTables& ClientTables();

}  // namespace fuzz
