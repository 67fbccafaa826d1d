#pragma once

namespace korvath {

class MessageTables;

// The send and receive tables of the chat-link messages, types 101 to 128.
void RegisterChatLinkTables(MessageTables& tables);

}  // namespace korvath
