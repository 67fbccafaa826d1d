/*
 * Fills a caller's tables by running the game-link registrations first and the chat-link
 * registrations after them.
 */
#include "client/net/MessageCatalog.h"

#include "client/net/MessageTables.h"
#include "client/net/tables/ChatLinkTables.h"
#include "client/net/tables/GameLinkTables.h"

namespace korvath {

void RegisterMessageTables(MessageTables& tables) {
    RegisterGameLinkTables(tables);
    RegisterChatLinkTables(tables);
}

}  // namespace korvath
