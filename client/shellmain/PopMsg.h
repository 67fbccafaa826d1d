#pragma once

#include <QStringList>

namespace korvath {

// A server's pop-up text (field 1); field 0 = 2 offers the recharge page.
void PopMsg(const QStringList& Msg);

}  // namespace korvath
