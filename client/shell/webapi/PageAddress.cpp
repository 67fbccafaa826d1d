#include "client/shell/webapi/PageAddress.h"

namespace korvath {

QString WithTick(const QString& address, uint32_t tick) {
    const QChar joint = address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return address + joint + QStringLiteral("t=") + QString::number(static_cast<int32_t>(tick));
}

}  // namespace korvath
