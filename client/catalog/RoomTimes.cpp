#include "client/catalog/RoomTimes.h"

#include "client/catalog/ServerClock.h"

#include <QDateTime>
#include <limits>

namespace korvath {
namespace {

constexpr int64_t kUtc8 = 28800;

QString Minutes(int64_t d) { return QString::number(d / 60); }

QString HoursMinutes(int64_t d) {
    return QString::number(d / 3600) + QStringLiteral("小时") + QString::number((d % 3600) / 60);
}

}  // namespace

int32_t GetRoomTimeState(int32_t btime, int32_t etime) {
    if (btime == etime) return kTimeNone;
    const int64_t now = ServerNow();
    if (btime > now) return kTimeNotBegun;
    return etime - now > 0 ? kTimeRunning : kTimeEnded;
}

QString GetLimitTime(int32_t btime, int32_t etime, bool& ended) {
    ended = false;
    if (btime == etime) return {};
    const int64_t now = ServerNow();
    if (btime > now) {
        const int64_t d = btime - now;
        if (d <= 60) return QStringLiteral("即将开始");
        if (d <= 3600) return Minutes(d) + QStringLiteral("分钟后开始");
        if (d <= 7200) return HoursMinutes(d) + QStringLiteral("分钟后开始");
        const int64_t days = ServerDay(btime) - ServerDay(now);
        if (days >= 3) return ConvertSertime2str(btime, 1) + QStringLiteral(" 开始");
        const QString at = ConvertSertime2str(btime, 1).mid(11);
        if (days <= 0) return QStringLiteral("今日") + at + QStringLiteral(" 开始");
        return (days == 1 ? QStringLiteral("明天") : QStringLiteral("后天")) + at + QStringLiteral(" 开始");
    }
    const int64_t d = etime - now;
    if (d <= 0) {
        ended = true;
        return QStringLiteral("已结束");
    }
    if (d <= 60) return QStringLiteral("即将结束");
    if (d <= 3600) return Minutes(d) + QStringLiteral("分钟后结束");
    return HoursMinutes(d) + QStringLiteral("分钟后结束");
}

QString ConvertSertime2str(int32_t t, uint8_t selector) {
    const int64_t local = static_cast<int64_t>(t) + kUtc8;
    if (local > std::numeric_limits<int32_t>::max()) return {};
    const QDateTime at = QDateTime::fromSecsSinceEpoch(local, Qt::UTC);
    switch (selector) {
        case 0:
            return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case 1:
            return at.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        case 3:
            return at.toString(QStringLiteral("yyyy-MM-dd"));
        case 4:
            return at.toString(QStringLiteral("yyyy-MM"));
        case 5:
            return at.toString(QStringLiteral("yyyy"));
        default:
            return at.toString(QStringLiteral("yyyy-MM-dd HH"));
    }
}

}  // namespace korvath
