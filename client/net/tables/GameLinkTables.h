#pragma once

namespace korvath {

class MessageTables;

// Puts the field tables of the game-link messages (types 1 to 70 and room
// voice 110) into `tables`: the fixed texts and the rules that choose or
// build a table from the message.
void RegisterGameLinkTables(MessageTables& tables);

}  // namespace korvath
