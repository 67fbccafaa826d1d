#pragma once

#include <QString>
#include <QStringList>

namespace korvath {

// The end of a game and the account's stored settings: a game result (49)
// goes into ScoreList and to the result viewer (the war-team tip page in a
// war-team room), the stored key layout (50) into the user's key record, the
// key upload's answer (51) is accepted, a notice (52) opens the notice window.
void RecMsg_49(const QStringList& Msg);
void RecMsg_50(const QStringList& Msg);
void RecMsg_51(const QStringList& Msg);
void RecMsg_52(const QStringList& Msg);

// The war-team tip page's address: `tipTemplate` with "val1" … "val5"
// replaced in one pass by the values, each value's GBK bytes
// percent-encoded (letters, digits and "-" stay), so a value can neither
// break the query nor be replaced again.
QString FillTipTemplate(const QString& tipTemplate, const QStringList& values);

}  // namespace korvath
