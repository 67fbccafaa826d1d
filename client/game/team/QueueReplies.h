#pragma once

#include <QStringList>

namespace korvath {

// The team-up queue's answers and notices: they move MatchQueueState, show
// the server's texts, ask the regroup question and take the user back to
// the host list when a formed match is left.
void RecMsg_42(const QStringList& Msg);
void RecMsg_43(const QStringList& Msg);
void RecMsg_45(const QStringList& Msg);
void RecMsg_46(const QStringList& Msg);
void RecMsg_47(const QStringList& Msg);
void RecMsg_48(const QStringList& Msg);
void RecMsg_53(const QStringList& Msg);

}  // namespace korvath
