#pragma once

namespace korvath {

class MessageTables;

// Puts the field tables of the message catalogue into `tables`. Called once
// at start-up on the program's tables, and by tests on tables of their own.
void RegisterMessageTables(MessageTables& tables);

}  // namespace korvath
