#include "client/catalog/GetPingPicByPingValue.h"

namespace korvath {

QString GetPingPicByPingValue(int16_t pingTime) {
    // A literal allocates nothing: the rows of a list of thousands share five names.
    if (pingTime < 45) return QStringLiteral("reuse\\ping1.ico");
    if (pingTime < 90) return QStringLiteral("reuse\\ping2.ico");
    if (pingTime < 150) return QStringLiteral("reuse\\ping3.ico");
    if (pingTime < 220) return QStringLiteral("reuse\\ping4.ico");
    return QStringLiteral("reuse\\ping5.ico");
}

}  // namespace korvath
