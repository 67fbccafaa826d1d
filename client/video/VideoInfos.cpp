#include "client/video/VideoInfos.h"

namespace korvath {

VideoInfoState& VideoInfos() {
    static VideoInfoState state;
    return state;
}

QString GetTotletime(int32_t secs) {
    if (secs < 0) return QStringLiteral("--");
    if (secs < 60) return QString::number(secs) + QStringLiteral("秒");
    if (secs < 3600) return QString::number(secs / 60) + QStringLiteral("分钟");
    QString text = QString::number(secs / 3600) + QStringLiteral("小时");
    const int32_t minutes = (secs % 3600) / 60;
    if (minutes != 0) text += QString::number(minutes) + QStringLiteral("分钟");
    return text;
}

}  // namespace korvath
