// The local stand-in platform: the servers of the platform on loopback, so that
// the programs can be run and tested without the real platform.
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "testkit/chat/ChatNotices.h"
#include "testkit/chat/ChatServer.h"
#include "testkit/login/LoginAnswers.h"
#include "testkit/net/PlatformLinks.h"
#include "testkit/ping/PingEcho.h"
#include "testkit/accounts/SampleAccounts.h"
#include "testkit/update/UpdateService.h"
#include "testkit/web/SampleWeb.h"
#include "testkit/web/WebLogFiles.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

namespace {

// Port 80 of the real web host needs privileges; the stand-in takes another.
constexpr quint16 kDefaultWebPort = 8080;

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
    const QCommandLineOption webPort(QStringLiteral("web-port"), QStringLiteral("Web host and update service port (HTTP)."), QStringLiteral("port"));
    const QCommandLineOption pingPort(QStringLiteral("ping-port"), QStringLiteral("Ping echo port (UDP)."), QStringLiteral("port"));
    const QCommandLineOption catalog(QStringLiteral("catalog"), QStringLiteral("Folder of the catalogue the update service serves."), QStringLiteral("folder"));
    parser.addOptions({gamePort, roomPort, chatPort, videoPort, webPort, pingPort, catalog});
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
    const testkit::LoginAnswers logins(links, testkit::LoadSampleAccounts());
    testkit::ChatServer chat(links, testkit::LoadSampleAccounts(), testkit::LoadFriendLists());
    chat.gameLogin = [&logins](const QString& account, uint32_t userId) { return logins.LoggedIn(account, userId); };
    const testkit::ChatNotices notices(links, chat);

    testkit::UpdateService update;
    const QString catalogFolder = parser.isSet(catalog) ? parser.value(catalog) : QStringLiteral(KORVATH_SAMPLE_CATALOG);
    if (!update.ServeFolder(catalogFolder) || !update.Listen(PortOption(parser, webPort, kDefaultWebPort))) {
        out << "The update service could not start (catalogue " << catalogFolder << ")." << Qt::endl;
        return 1;
    }
    testkit::ServeSampleWeb(update.Host(), QStringLiteral(KORVATH_SAMPLE_DATA "/web"));
    // Players come and go in a few rooms, so the room list has counts to follow.
    testkit::WebLogFiles webLog(update.Host(), QStringLiteral(KORVATH_SAMPLE_DATA "/web"));
    QTimer comings;
    QObject::connect(&comings, &QTimer::timeout, [&webLog, step = 0]() mutable {
        ++step;
        for (const int room : {1, 11, 12, 51}) {
            const int swing = (step * (room % 7 + 3)) % 11 - 5;
            webLog.SetCount(1, room, qMax(0, webLog.Count(1, room) + swing));
        }
    });
    comings.start(10000);
    out << "web host and update service (HTTP) on " << update.BaseUrl() << Qt::endl;
    out << "  (run launch against it with KORVATH_WEB_HOST=" << update.WebHostName() << ")" << Qt::endl;

    testkit::PingEcho::Options pingOptions;
    pingOptions.port = PortOption(parser, pingPort, pingOptions.port);
    testkit::PingEcho ping(pingOptions);
    if (!ping.Start()) {
        out << "The ping echo could not take UDP port " << pingOptions.port << "." << Qt::endl;
        return 1;
    }
    out << "ping echo (UDP) on 127.0.0.1:" << ping.Port() << Qt::endl;
    for (const testkit::SampleAccount& account : testkit::LoadSampleAccounts())
        out << "sample account " << account.account << " (password " << account.password << ")" << Qt::endl;
    return app.exec();
}
