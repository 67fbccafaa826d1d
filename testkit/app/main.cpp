// The local stand-in platform: the servers of the platform on loopback, so that
// the programs can be run and tested without the real platform.
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "testkit/net/PlatformLinks.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

quint16 PortOption(const QCommandLineParser& parser, const QCommandLineOption& option, quint16 fallback) {
    bool ok = false;
    const uint port = parser.value(option).toUInt(&ok);
    return ok && port <= 65535 ? static_cast<quint16>(port) : fallback;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The local stand-in platform on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption gamePort(QStringLiteral("game-port"), QStringLiteral("Game server port (TCP)."), QStringLiteral("port"));
    const QCommandLineOption roomPort(QStringLiteral("room-port"), QStringLiteral("Room server port (TCP)."), QStringLiteral("port"));
    const QCommandLineOption chatPort(QStringLiteral("chat-port"), QStringLiteral("Chat server port (UDP)."), QStringLiteral("port"));
    const QCommandLineOption videoPort(QStringLiteral("video-port"), QStringLiteral("Video server port (UDP)."), QStringLiteral("port"));
    parser.addOptions({gamePort, roomPort, chatPort, videoPort});
    parser.process(app);

    korvath::MessageTables tables;
    korvath::RegisterMessageTables(tables);
    testkit::LinkPorts ports;
    ports.game = PortOption(parser, gamePort, ports.game);
    ports.room = PortOption(parser, roomPort, ports.room);
    ports.chat = PortOption(parser, chatPort, ports.chat);
    ports.video = PortOption(parser, videoPort, ports.video);

    out << "Local stand-in platform on 127.0.0.1:" << Qt::endl;
    testkit::PlatformLinks links(tables);
    if (!links.Start(ports, out)) {
        out << "Not every server could start; is another platform already running?" << Qt::endl;
        return 1;
    }
    return app.exec();
}
