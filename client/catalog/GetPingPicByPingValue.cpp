#include "client/catalog/GetPingPicByPingValue.h"

namespace korvath {

QString GetPingPicByPingValue(int16_t pingTime) {
    int level = 5;
    if (pingTime < 45) {
        level = 1;
    } else if (pingTime < 90) {
        level = 2;
    } else if (pingTime < 150) {
        level = 3;
    } else if (pingTime < 220) {
        level = 4;
    }
    return QStringLiteral("reuse\\ping%1.ico").arg(level);
}

}  // namespace korvath
