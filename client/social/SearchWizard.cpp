#include "client/social/SearchWizard.h"

#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/FriendRoster.h"
#include "client/social/MyWarTeam.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "platform/text/Gbk.h"

namespace korvath {
namespace {

constexpr int kNoteChars = 20;
constexpr int kNoteBytes = 32;
constexpr int kTwipsPerPixel = 15;
constexpr int32_t kSearchWizardChatBox = 101;
constexpr int32_t kSearchWizardOkCancel = 2;

void Notice(const QString& text) { MessageBox(text, kSearchWizardChatBox, kSearchWizardOkCancel, QString()); }

}  // namespace

QString WizardNote(const QString& typed) {
    const QList<uint> chars = typed.trimmed().toUcs4().mid(0, kNoteChars);
    QString note;
    int bytes = 0;
    for (const uint c : chars) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        bytes += platform::GbkLength(one);
        if (bytes > kNoteBytes) break;
        note += one;
    }
    return note;
}

QPoint WizardPlace(int mainWidth, int mainHeight, int width, int height) {
    return {(mainWidth - width * kTwipsPerPixel) / 2 / kTwipsPerPixel,
            (mainHeight - height * kTwipsPerPixel) / 2 / kTwipsPerPixel};
}

WizardNextResult SearchWizardNext(const QString& tag, bool inviteMode, const QString& target, const QString& typedNote) {
    if (tag != QString::number(kWizardCardStep)) return WizardNextResult::kIgnored;
    const UserInfo& me = ShellMain().MyInfo;
    if (inviteMode) {
        if (target == me.nickName) {
            Notice(QStringLiteral("你不能邀请自己加入战队！"));
            return WizardNextResult::kRefused;
        }
        const WarTeamInfo& team = MyWarTeam();
        SendMsg_125(me.chatId, target, me.nickName, team.TeamId, team.TeamName);
        return WizardNextResult::kSent;
    }
    if (target == me.nickName) {
        Notice(QStringLiteral("你不能加自己为好友！"));
        return WizardNextResult::kRefused;
    }
    if (FindFriendIdx(target) > 0) {
        Notice(QStringLiteral("玩家【") + target + QStringLiteral("】已在你的好友列表中！"));
        return WizardNextResult::kRefused;
    }
    SendMsg_103(me.chatId, target, WizardNote(typedNote));
    return WizardNextResult::kSent;
}

}  // namespace korvath
