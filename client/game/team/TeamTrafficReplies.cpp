/*
 * Registers one handler for each message type from 40 to 53, using a single table of number and
 * function. A type without a row in that table gets no handler from here.
 */
#include "client/game/team/TeamTrafficReplies.h"

#include "client/game/team/QueueReplies.h"
#include "client/game/team/ResultReplies.h"
#include "client/game/team/TeamReplies.h"
#include "client/net/ReceiveDispatch.h"

namespace korvath {

void RegisterTeamTrafficReplies(ReceiveDispatch& dispatch) {
    const std::pair<int, ReceiveDispatch::Handler> handlers[] = {
        {40, RecMsg_40}, {41, RecMsg_41}, {42, RecMsg_42}, {43, RecMsg_43}, {44, RecMsg_44},
        {45, RecMsg_45}, {46, RecMsg_46}, {47, RecMsg_47}, {48, RecMsg_48}, {49, RecMsg_49},
        {50, RecMsg_50}, {51, RecMsg_51}, {52, RecMsg_52}, {53, RecMsg_53},
    };
    for (const auto& [type, handler] : handlers) dispatch.RegisterGameHandler(type, handler);
}

}  // namespace korvath
