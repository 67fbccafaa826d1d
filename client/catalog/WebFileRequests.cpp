/*
 * Turns a game id into a web path and a request key and hands both to the installed sender. Both
 * public calls share one routine and differ in folder, key prefix and the stamp they pass by
 * reference, so neither kind of file holds the other back.
 */
#include "client/catalog/WebFileRequests.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/WebFileTimes.h"
#include "client/support/ErrorLog.h"
#include "platform/clock/Clock.h"

namespace korvath {
namespace {

constexpr uint32_t kRequestGapMs = 10000;
constexpr int32_t kIntoMemory = 2;

WebFileSender& Sender() {
    static WebFileSender sender;
    return sender;
}

void Request(int32_t gameId, uint32_t& stamp, const char* folder, const char* kind) {
    const int16_t idx = FindGameIdx(gameId);
    if (idx < 1 || idx > Catalog().GameNum()) return;
    // The gap must be exceeded: at exactly 10000 ms the request is still dropped, without a log
    // line.
    if (platform::TicksBetween(stamp, platform::TimeGetTime()) <= kRequestGapMs) return;
    // Stamped before the sender is looked for, so an attempt without one also uses up the gap.
    stamp = platform::TimeGetTime();
    const QString path = QStringLiteral("/battle/dotamanage/weblog/%1/g%2.xml").arg(QLatin1String(folder)).arg(gameId);
    // Game 7 gives the file "g7.xml" and, for the online counts, the key "online_7".
    const QString tag = QLatin1String(kind) + QString::number(gameId);
    if (!Sender()) {
        WriteLog(QStringLiteral("DownLoad  webfile: no download control for \"%1\"").arg(tag));
        return;
    }
    Sender()(path, kIntoMemory, tag);
}

}  // namespace

void SetWebFileSender(WebFileSender sender) { Sender() = std::move(sender); }

void DownLoadOnlineFile(int32_t gameId) {
    Request(gameId, WebFileTimes().OnlineFileTime, "online", "online_");
}

void DownLoadActFile(int32_t gameId) { Request(gameId, WebFileTimes().ActFileTime, "act", "match_"); }

}  // namespace korvath
