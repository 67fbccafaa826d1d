#include "client/net/MessageCatalog.h"

#include "client/net/MessageTables.h"
#include "client/net/tables/ChatLinkTables.h"

namespace korvath {

void RegisterMessageTables(MessageTables& tables) {
    // MsgRoomKeepAlive: my seat out; a number the client does not read back.
    tables.SetSendTable(29, QStringLiteral("2;1;2;"));
    tables.SetReceiveTable(29, QStringLiteral("1;2;"));
    RegisterChatLinkTables(tables);
}

}  // namespace korvath
