#pragma once

#include <QString>
#include <memory>

namespace korvath {

class NW_clsNetWork;

// The link a typed sender sends on. A link that has not been created yet is
// logged for `sender` ("SendMsg_4") and gives null, so that nothing is sent.
std::shared_ptr<NW_clsNetWork> GameLinkFor(const QString& sender);
std::shared_ptr<NW_clsNetWork> ChatLinkFor(const QString& sender);

}  // namespace korvath
