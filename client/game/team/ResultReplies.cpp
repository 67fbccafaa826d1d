/*
 * Turns the server's end-of-game messages, each a list of text fields, into stored results, key
 * settings and windows. The handlers check the numbers they need before they touch shared state,
 * so a message with a malformed number is dropped without a partial update. A result is appended
 * to the score list first and shown second, because the viewer is given only the entry's number.
 * The room the user is in decides which window a result opens and whether a notice is shown.
 */
#include "client/game/team/ResultReplies.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/cls_room.h"
#include "client/game/ScoreList.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/team/ReplyFields.h"
#include "client/game/team/TeamWebCalls.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"
#include "client/shellmain/GameKeyExchange.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebLinkToken.h"
#include "client/support/InstalledCall.h"
#include "client/ui/WindowRegistry.h"
#include "platform/text/Gbk.h"

#include <cmath>
#include <limits>

namespace korvath {
namespace {

using replyfields::Field;
using replyfields::Holds;
using replyfields::Number;

// Must equal the number of fields ReadPlayer consumes, since it is also the step between players:
// player 0 starts at field 3, player 1 at field 12.
constexpr int kPlayerFields = 9;
constexpr const char* kTipPath = "/battle/team/war_tip_client.php?jobid=val1&teamid=val2&nickname=val3&username=val4&uid=val5";

// False when there is no current room, so callers need no null test of their own.
bool InWarTeamRoom() {
    const RoomRef& room = Catalog().CurRoom;
    return room && room->roomType == 1;
}

// Reads the fields in wire order and tests them together at the end, so each unfit number gets its
// own log line. The nickname is plain text and cannot fail. The 32-bit numbers keep their bits in
// a signed type: 4294967295 becomes -1.
std::optional<ScorePlayer> ReadPlayer(const QStringList& Msg, qsizetype first) {
    qsizetype at = first;
    const auto firstByte = Number<uint8_t>(Msg, at++, 49);
    const auto number = Number<uint32_t, int32_t>(Msg, at++, 49);
    const QString nickName = Field(Msg, at++);
    const auto headId = Number<uint32_t, int32_t>(Msg, at++, 49);
    const auto level = Number<uint8_t>(Msg, at++, 49);
    const auto vipLevel = Number<uint8_t>(Msg, at++, 49);
    const auto seventh = Number<uint8_t>(Msg, at++, 49);
    const auto eighth = Number<uint32_t, int32_t>(Msg, at++, 49);
    const auto side = Number<uint8_t>(Msg, at++, 49);
    if (!firstByte || !number || !headId || !level || !vipLevel || !seventh || !eighth || !side) return std::nullopt;
    return ScorePlayer{*firstByte, nickName, *number, *headId, *level, *vipLevel, *seventh, *eighth, *side};
}

// A second result while the page is open closes it.
void ShowWarTeamTipPage() {
    const QString tipTemplate = Deployment().WebUrl(QLatin1String(kTipPath));
    const TeamWebCalls& web = TeamWeb();
    // The tag is compared with the unfilled template, which stays the same whatever room or player
    // the values came from; the filled address would differ between them.
    if (CallInstalled(web.webVisible, "frmWeb.Visible") && CallInstalled(web.webTag, "frmWeb.Tag") == tipTemplate) {
        CallInstalled(web.webShutDown, "frmWeb.ShutDown");
        return;
    }
    const ShellMainState& shell = ShellMain();
    const RoomRef& room = Catalog().CurRoom;
    // The order of this list is the numbering: the first entry replaces val1, the fifth val5.
    // Without a room, val1 becomes 0.
    const QString url = FillTipTemplate(tipTemplate, {QString::number(room ? room->actIdx : 0),
                                                      QString::number(CallInstalled(web.warTeamId, "MyWarTeam.TeamId")),
                                                      shell.MyInfo.nickName,
                                                      returnd1(shell.MyInfo.account),
                                                      QString::number(shell.MyInfo.playerinfo.number)});
    // Twips, rounded as the whole-number division of the main window's size.
    const auto left = static_cast<int32_t>(std::nearbyint((ProgramWindows().MainWidth - 7875) / 2.0));
    // 7875 by 6330 twips are the 525 by 422 pixels passed below, and the added 1350 moves the page
    // 45 pixels down from the centre. nearbyint by default takes halves to the even number: a
    // height of 10875 gives 2947.5, hence 2948.
    const auto top = static_cast<int32_t>(std::nearbyint((ProgramWindows().MainHeight - 6330 + 1350) / 2.0));
    CallInstalled(web.webDisplay, "frmWeb.Display", left, top, 525, 422, url, tipTemplate, QString());
}

// The result viewer: frmScore.Display(index) takes an int, the entry's
// number in ScoreList (1 … ScoreCount).
void ShowInScoreViewer(int index) {
    if (!LoadForm(QStringLiteral("frmscore"))) return;
    CallForm("frmscore", "Display", Q_ARG(int, index));
}

}  // namespace

// Searches only the template and never the text already put out, so "a=val1&b=val2" with the
// values "7" and "val1" gives "a=7&b=val1".
QString FillTipTemplate(const QString& tipTemplate, const QStringList& values) {
    QString url;
    qsizetype at = 0;
    while (at < tipTemplate.size()) {
        const qsizetype found = tipTemplate.indexOf(QLatin1String("val"), at);
        // A "val" at the very end has no digit after it and is copied as it stands.
        if (found < 0 || found + 3 >= tipTemplate.size()) {
            url += tipTemplate.mid(at);
            break;
        }
        const int digit = tipTemplate.at(found + 3).digitValue();
        url += tipTemplate.mid(at, found - at);
        // One digit is read, so "val12" is the first value followed by "2". A non-digit gives -1
        // and, like 0 or a number past the list, leaves the placeholder in the text.
        if (digit >= 1 && digit <= values.size()) {
            // The second argument forces ".", "_" and "~" to be encoded too, which Qt would
            // otherwise leave alone.
            url += QString::fromLatin1(platform::ToGbk(values.at(digit - 1)).toPercentEncoding(QByteArray(), "._~"));
            at = found + 4;
        } else {
            url += QLatin1String("val");
            at = found + 3;
        }
    }
    return url;
}

void RecMsg_49(const QStringList& Msg) {
    if (!Holds(Msg, 3, 49)) return;
    const auto notice = Number<uint8_t>(Msg, 0, 49);
    const auto result = Number<uint8_t>(Msg, 1, 49);
    const auto count = Number<uint8_t>(Msg, 2, 49);
    if (!notice || !result || !count) return;
    if (*count < 1) {
        WriteLog(QStringLiteral("RecMsg_49: a result without players; ignored"));
        return;
    }
    // Two players need 3 + 9 * 2 = 21 fields; surplus fields are ignored.
    if (!Holds(Msg, 3 + qsizetype{kPlayerFields} * *count, 49)) return;
    ScoreRecord record;
    record.playerCount = *count;
    record.result = *result;
    for (int i = 0; i < *count; ++i) {
        const std::optional<ScorePlayer> player = ReadPlayer(Msg, 3 + qsizetype{kPlayerFields} * i);
        // One unreadable player drops the whole result, as playerCount must match the list.
        if (!player) return;
        record.players << *player;
    }
    ScoreListState& scores = Scores();
    // Tested before the queue state changes, so a dropped result leaves that state alone too.
    if (scores.ScoreCount == std::numeric_limits<int16_t>::max()) {
        WriteLog(QStringLiteral("RecMsg_49: the result list holds 32767 results; dropped"));
        return;
    }
    if (*notice == 1 && GameStart().MatchQueueState == 2) GameStart().MatchQueueState = 0;
    // Makes the list exactly ScoreCount long, so the new record's number equals the raised count:
    // with 3 results it lands at index 3 and is shown as number 4.
    scores.ScoreList.resize(scores.ScoreCount);
    scores.ScoreList << record;
    ++scores.ScoreCount;
    if (InWarTeamRoom()) {
        ShowWarTeamTipPage();
    } else {
        ShowInScoreViewer(scores.ScoreCount);
    }
}

void RecMsg_50(const QStringList& Msg) {
    if (Field(Msg, 0) != QLatin1String("1")) return;
    const auto gameId = Number<uint32_t, int32_t>(Msg, 1, 50);
    if (!gameId) return;
    // Table positions count from 1, so anything below that means the game was not found.
    const int16_t index = FindGameIdx(*gameId);
    if (index < 1 || index > Catalog().GameNum()) {
        WriteLog(QStringLiteral("RecMsg_50: game %1 is not in the game table; the layout is dropped").arg(*gameId));
        return;
    }
    UpdateClientGameKeyVal(Field(Msg, 2));
    GameStart().flgKeyChanged = true;
}

// The key upload's answer changes nothing.
void RecMsg_51(const QStringList&) {}

// The notice window: frmTips.Display(int btype, int actid, const QString&
// note), btype the tip kind, actid the activity id kept as its Tag.
void RecMsg_52(const QStringList& Msg) {
    if (!Holds(Msg, 3, 52)) return;
    // In a war-team room the notice is dropped without a log line.
    if (InWarTeamRoom()) return;
    const auto kind = Number<uint8_t>(Msg, 0, 52);
    const auto activity = Number<uint32_t>(Msg, 1, 52);
    if (!kind || !activity) return;
    // Display takes a signed int, and 2147483648 would arrive there as a negative number.
    if (*activity > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
        WriteLog(QStringLiteral("RecMsg_52: activity %1 passes the activity numbers; the notice is dropped").arg(*activity));
        return;
    }
    if (!LoadForm(QStringLiteral("frmtips"))) return;
    CallForm("frmtips", "Display", Q_ARG(int, *kind), Q_ARG(int, static_cast<int>(*activity)), Q_ARG(QString, Field(Msg, 2)));
}

}  // namespace korvath
