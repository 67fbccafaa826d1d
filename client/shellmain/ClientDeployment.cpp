#include "client/shellmain/ClientDeployment.h"

#include <QHostAddress>
#include <QtGlobal>

namespace korvath {
namespace {

// A port from the environment; the default when unset or not a port.
int32_t PortVariable(const char* name, int32_t fallback) {
    bool ok = false;
    const uint port = qEnvironmentVariable(name).trimmed().toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? static_cast<int32_t>(port) : fallback;
}

}  // namespace

QString ClientDeployment::WebUrl(const QString& path) const { return QStringLiteral("http://") + webHost + path; }

ClientDeployment ClientDeployment::FromEnvironment() {
    ClientDeployment deployment;
    const QString host = qEnvironmentVariable(kWebHostVariable).trimmed();
    if (!host.isEmpty()) deployment.webHost = host;
    const QStringList lines = qEnvironmentVariable(kLinesVariable).split(QLatin1Char(','));
    for (int i = 0; i < kServerLineCount && i < lines.size(); ++i) {
        const QString address = lines[i].trimmed();
        // Only dotted IPv4 addresses name a line.
        if (QHostAddress(address).protocol() == QAbstractSocket::IPv4Protocol) deployment.lineAddresses[i] = address;
    }
    const QString log = qEnvironmentVariable(kLogVariable).trimmed();
    deployment.logToFile = !log.isEmpty() && log != QStringLiteral("0");
    const QString voice = qEnvironmentVariable(kVoiceRightVariable).trimmed();
    deployment.voiceRight = !voice.isEmpty() && voice != QStringLiteral("0");
    deployment.gamePort = PortVariable(kGamePortVariable, deployment.gamePort);
    deployment.chatPort = PortVariable(kChatPortVariable, deployment.chatPort);
    deployment.roomPort = PortVariable(kRoomPortVariable, deployment.roomPort);
    deployment.videoPort = PortVariable(kVideoPortVariable, deployment.videoPort);
    return deployment;
}

ClientDeployment& Deployment() {
    static ClientDeployment deployment = ClientDeployment::FromEnvironment();
    return deployment;
}

}  // namespace korvath
