/*
 * Builds video-link frames with GameNet's encoders and sends them as datagrams. SendMsg_55, 58 and
 * 59 go through SendFrame, which makes text fields for EncodeMsg; SendMsg_61 joins its bytes with
 * ByteBody and frames them with EncodeByteMsg. Both paths end in SendDatagram, so the game link
 * must exist even though it does not carry the frame.
 */
#include "client/net/senders/VideoLinkSenders.h"

#include "client/net/NW_clsNetWork.h"
#include "client/net/senders/SenderLink.h"
#include "client/net/senders/ByteBody.h"
#include "client/support/ErrorLog.h"
#include "platform/dunmere/DunmereLibrary.h"

#include <QStringList>

namespace korvath {
namespace {

// Hands a frame to the UDP library; a library that cannot be loaded is the
// sender's error.
int32_t SendDatagram(const QString& sender, const QByteArray& frame) {
    platform::DunmereLibrary& library = platform::Dunmere();
    const int32_t result = library.UDP_Send(frame);
    // Both tests must hold before LastError is logged; any other result goes back to the caller
    // unlogged.
    if (result == platform::DunmereLibrary::kUnavailable && !library.IsLoaded())
        LogError(sender + QStringLiteral("  Mod_Msg"), 53, library.LastError());
    return result;
}

// Encodes a message by its send table into GameNet's frame and sends it.
int32_t SendFrame(const QString& sender, int cmdType, const QList<int>& fields) {
    const std::shared_ptr<NW_clsNetWork> link = GameLinkFor(sender);
    if (!link) return 0;
    QStringList texts;
    for (int field : fields) texts.append(QString::number(field));
    QByteArray frame;
    link->EncodeMsg(cmdType, texts.join(QChar(0)), frame);
    // An empty frame is not sent. The 0 returned here, as for a null link, is what SendMsg_55 then
    // logs as its result.
    if (frame.isEmpty()) return 0;
    return SendDatagram(sender, frame);
}

}  // namespace

void SendMsg_55(int seat, int key, int videoId, int videoIndex, int ref1, int ref2, int audioId, int audioIndex) {
    const int32_t result =
        SendFrame(QStringLiteral("SendMsg_55"), 55, {seat, key, videoId, videoIndex, ref1, ref2, audioId, audioIndex});
    WriteLog(QStringLiteral("SendMsg_55 ret = %1").arg(result));
}

void SendMsg_58(int seat, int one, int videoId, int ref1, int ref2) {
    SendFrame(QStringLiteral("SendMsg_58"), 58, {seat, one, videoId, ref1, ref2});
}

void SendMsg_59(int seat, int one, int videoId, int ref1, int ref2, int audioId) {
    SendFrame(QStringLiteral("SendMsg_59"), 59, {seat, one, videoId, ref1, ref2, audioId});
}

void SendMsg_61(int seat, int audioId, const QByteArray& data, int length) {
    const std::shared_ptr<NW_clsNetWork> link = GameLinkFor(QStringLiteral("SendMsg_61"));
    if (!link) return;
    std::optional<QByteArray> frame = ByteBody(QStringLiteral("SendMsg_61"), Word(seat) + Word(audioId), data, length);
    if (!frame) return;
    // Turns the body into the frame in place, which is why frame is not const and is tested again
    // below.
    link->EncodeByteMsg(61, *frame);
    if (!frame->isEmpty()) SendDatagram(QStringLiteral("SendMsg_61"), *frame);
}

}  // namespace korvath
