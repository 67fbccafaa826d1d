#include "client/shellmain/UserPanelTexts.h"

#include "client/shellmain/ShellMainState.h"

namespace korvath {
namespace {

QString Rate(float rate) { return QString::number(static_cast<double>(rate) * 100.0, 'f', 2) + QLatin1Char('%'); }

}  // namespace

std::array<QString, 5> UserPanelLines(const UserInfo& me) {
    const PlayerRecord& p = me.playerinfo;
    return {QStringLiteral("昵    称：") + me.nickName, QStringLiteral("Korvath代号：") + QString::number(p.number),
            QStringLiteral("等    级：") + QString::number(p.level), QStringLiteral("金    币：") + QString::number(p.gold),
            QStringLiteral("礼    金：") + QString::number(p.giftMoney)};
}

PlayInfoTexts PlayInfoOf(const UserInfo& me) {
    PlayInfoTexts texts;
    const double exp = me.playerinfo.exp;
    const int threshold = (me.playerinfo.level + 1) * 600;
    texts.labels[0] = QString::number(static_cast<qint64>(exp)) + QLatin1Char('/') + QString::number(threshold);
    texts.progressWidth = static_cast<float>(76.0 / threshold * exp);
    const PlayStat* records[] = {&me.statTotal, &me.Stat(1), &me.Stat(2)};
    for (int r = 0; r < 3; ++r) {
        const PlayStat& s = *records[r];
        texts.labels[1 + 3 * r] = QStringLiteral("胜%1场").arg(s.wins);
        texts.labels[2 + 3 * r] = QStringLiteral("败%1场").arg(s.losses);
        texts.labels[3 + 3 * r] = QStringLiteral("掉线%1场").arg(s.drops);
        texts.labels[10 + r] = Rate(s.winRate);
    }
    return texts;
}

}  // namespace korvath
