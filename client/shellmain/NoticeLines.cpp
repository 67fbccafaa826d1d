#include "client/shellmain/NoticeLines.h"

#include "client/catalog/Advertisements.h"

namespace korvath {
namespace {

constexpr int32_t kNoticeText = 3;

}  // namespace

QStringList BuiltInNoticeLines(const QString& webHost) {
    return {QStringLiteral("        尊敬的玩家，感谢您对本平台的支持。目前Korvath平台正处"),
            QStringLiteral("于技术性内测阶段，如果您在游戏中发现BUG或有更好的建议"),
            QStringLiteral("请及时与我们联系(") + webHost + QStringLiteral(")，感谢您的参与，祝您游戏愉快...")};
}

QStringList NoticeLinesFromAds(AdTable& ads, const QString& webHost) {
    AdInfo* notice = ads.First(kNoticeText);
    if (!notice) return BuiltInNoticeLines(webHost);
    if (!notice->hr.contains(QLatin1Char('\n'))) return {notice->hr};
    notice->hr.replace(0, 1, QLatin1Char(' '));
    return notice->hr.split(QLatin1Char('\n'));
}

}  // namespace korvath
