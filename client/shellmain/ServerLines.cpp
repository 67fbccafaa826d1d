#include "client/shellmain/ServerLines.h"

#include "client/net/NetState.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/ShellMainState.h"

namespace korvath {
namespace {

constexpr int kUdp = platform::SocketControl::kUdp;

platform::SocketFactory& Sockets() {
    static platform::SocketFactory factory;
    return factory;
}

const ServerLine& Line(int16_t index) { return ShellMain().ServerLines[static_cast<size_t>(CheckedLineIndex(index))]; }

void Release(std::shared_ptr<NW_clsNetWork>& link) {
    if (!link) return;
    link->SetReceiveMessage(nullptr);
    link->SetReceiveMessageEx(nullptr);
    link->Disconnect();
    link.reset();
}

std::shared_ptr<NW_clsNetWork> NewLink() {
    const platform::SocketFactory factory = Sockets() ? Sockets() : platform::SocketFactory(platform::CreateSocketControl);
    return std::make_shared<NW_clsNetWork>(Net().tables, factory);
}

}  // namespace

void InitServerLines() {
    const ClientDeployment& deployment = Deployment();
    const QStringList names = ServerLineNames();
    for (int i = 0; i < kServerLineCount; ++i) {
        ServerLine& line = ShellMain().ServerLines[static_cast<size_t>(i)];
        line.Name = names[i];
        line.Ip = deployment.lineAddresses[static_cast<size_t>(i)];
        line.Port = deployment.gamePort;
        line.ChatIp = line.Ip;
        line.ChatPort = deployment.chatPort;
    }
}

QStringList ServerLineNames() {
    return {QStringLiteral("电信"), QStringLiteral("网通"), QStringLiteral("教育网")};
}

int16_t CheckedLineIndex(int16_t index) { return index < 0 || index >= kServerLineCount ? 0 : index; }

int16_t LineIndexOfCaption(const QStringList& entries, const QString& caption) {
    const qsizetype at = entries.indexOf(caption);
    return at < 0 ? 0 : static_cast<int16_t>(at);
}

void SetUpLinks(int16_t index) {
    NetState& net = Net();
    Release(net.GameNet);
    Release(net.ChatNet);
    const ServerLine& line = Line(index);
    net.GameNet = NewLink();
    net.dispatch.BindGameLink(*net.GameNet);
    net.GameNet->Connect(line.Ip, line.Port);
    net.ChatNet = NewLink();
    net.dispatch.BindChatLink(*net.ChatNet);
    net.ChatNet->Connect(line.ChatIp, line.ChatPort, kUdp);
    Net().IsClosing = false;
}

void ReconnectLinks(int16_t index) {
    NetState& net = Net();
    const ServerLine& line = Line(index);
    if (net.GameNet) {
        net.GameNet->Disconnect();
        net.GameNet->Connect(line.Ip, line.Port);
    }
    if (net.ChatNet) {
        net.ChatNet->Disconnect();
        net.ChatNet->Connect(line.ChatIp, line.ChatPort, kUdp);
    }
}

void SetLinkSocketFactory(platform::SocketFactory factory) { Sockets() = std::move(factory); }

}  // namespace korvath
