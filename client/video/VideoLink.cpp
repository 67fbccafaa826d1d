#include "client/video/VideoLink.h"

#include "client/support/ErrorLog.h"
#include "client/video/videostateapi/RecUDPMsg.h"
#include "client/video/videostateapi/VideoState.h"
#include "platform/dunmere/DunmereLibrary.h"

namespace korvath {
namespace {

UdpConnect& Installed() {
    static UdpConnect connect;
    return connect;
}

}  // namespace

void ConnectUDP(const QString& ip, int32_t port) {
    VideoState& video = Video();
    if (video.videoLinkConnected && video.videoLinkHost == ip && video.videoLinkPort == port) return;
    int32_t result = 0;
    if (Installed()) {
        result = Installed()(ip, port);
    } else {
        platform::DunmereLibrary& library = platform::Dunmere();
        result = library.UDP_Connect(ip, port);
        if (result == platform::DunmereLibrary::kUnavailable && !library.IsLoaded())
            WriteLog(QStringLiteral("ConnectUDP: %1").arg(library.LastError()));
    }
    WriteLog(QStringLiteral("ConnectUDP %1:%2 ret = %3").arg(ip).arg(port).arg(result));
    video.videoLinkHost = ip;
    video.videoLinkPort = port;
    SetVideoLinkConnected(true);
}

void SetUdpConnect(UdpConnect connect) { Installed() = std::move(connect); }

}  // namespace korvath
