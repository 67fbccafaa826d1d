// The local stand-in platform: the servers of the platform on loopback, so that
// the programs can be run and tested without the real platform.
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "testkit/accounts/SampleAccounts.h"
#include "testkit/net/PlatformLinks.h"
#include "testkit/ping/PingEcho.h"
#include "testkit/platform/StandInPlatform.h"
#include "testkit/update/UpdateService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

// Takes a port from 0 to 65535 as given. An option left out, text that is no number and a number
// out of range, such as 70000, give the fallback; 0 is passed on and asks for a free port.
quint16 PortOption(const QCommandLineParser& parser, const QCommandLineOption& option, quint16 fallback) {
    bool ok = false;
    const uint port = parser.value(option).toUInt(&ok);
    return ok && port <= 65535 ? static_cast<quint16>(port) : fallback;
}

}  // namespace

// Sets the platform up in steps that depend on each other: options, message tables, links,
// servers, ping echo, account answers, sample world. A step that fails returns 1 before the event
// loop starts.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The local stand-in platform on 127.0.0.1, with its sample world: the sample room's players and hosts, "
        "vip_2 online, maps, war teams, videos and notices. Port 0 takes a free port; every server prints the "
        "port it took, and every message a client sends."));
    parser.addHelpOption();
    const QCommandLineOption gamePort(QStringLiteral("game-port"), QStringLiteral("Game server port (TCP)."), QStringLiteral("port"));
    const QCommandLineOption roomPort(QStringLiteral("room-port"), QStringLiteral("Room server port (TCP)."), QStringLiteral("port"));
    const QCommandLineOption chatPort(QStringLiteral("chat-port"), QStringLiteral("Chat server port (UDP)."), QStringLiteral("port"));
    const QCommandLineOption videoPort(QStringLiteral("video-port"), QStringLiteral("Video server port (UDP)."), QStringLiteral("port"));
    const QCommandLineOption webPort(QStringLiteral("web-port"), QStringLiteral("Web host and update service port (HTTP)."), QStringLiteral("port"));
    const QCommandLineOption pingPort(QStringLiteral("ping-port"), QStringLiteral("Ping echo port (UDP)."), QStringLiteral("port"));
    const QCommandLineOption catalog(QStringLiteral("catalog"), QStringLiteral("Folder of the catalogue the update service serves."), QStringLiteral("folder"));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("An empty platform: logins and the chat server answer, no sample world."));
    const QCommandLineOption peerMessages(QStringLiteral("peer-messages"),
                                          QStringLiteral("Print the messages of vip_2, the sample world's own user, too."));
    parser.addOptions({gamePort, roomPort, chatPort, videoPort, webPort, pingPort, catalog, quiet, peerMessages});
    // Ends the program itself on --help or an unknown option, before a port has been taken.
    parser.process(app);

    // Filled before the links are made from it, and declared first so that it outlives them.
    korvath::MessageTables tables;
    korvath::RegisterMessageTables(tables);
    testkit::PlatformOptions options;
    // The value already in the options is the fallback, so PlatformOptions holds the default ports
    // and the command line replaces just those given.
    options.ports.game = PortOption(parser, gamePort, options.ports.game);
    options.ports.room = PortOption(parser, roomPort, options.ports.room);
    options.ports.chat = PortOption(parser, chatPort, options.ports.chat);
    options.ports.video = PortOption(parser, videoPort, options.ports.video);
    options.webPort = PortOption(parser, webPort, options.webPort);
    // Assigned only when the option is given; otherwise an empty value would replace the default
    // folder.
    if (parser.isSet(catalog)) options.catalogFolder = parser.value(catalog);

    out << "Local stand-in platform on 127.0.0.1:" << Qt::endl;
    testkit::PlatformLinks links(tables);
    links.ShowOwnPeer(parser.isSet(peerMessages));
    testkit::UpdateService web;
    // Locals are destroyed in reverse order, so the platform goes before the web service and the
    // links it was given.
    testkit::StandInPlatform platform(links, web);
    if (!platform.Start(options, out)) {
        out << "Not every server could start; is another platform already running?" << Qt::endl;
        return 1;
    }
    // Asked after Start, because with port 0 the address is known only once the server has taken a
    // port.
    out << "web host and update service (HTTP) on " << web.BaseUrl() << Qt::endl;
    out << "  (run launch against it with KORVATH_WEB_HOST=" << web.WebHostName() << ")" << Qt::endl;

    testkit::PingEcho::Options pingOptions;
    pingOptions.port = PortOption(parser, pingPort, pingOptions.port);
    testkit::PingEcho ping(pingOptions);
    if (!ping.Start()) {
        // Names the port that was asked for, as none was taken; the success line below prints the
        // one really taken.
        out << "The ping echo could not take UDP port " << pingOptions.port << "." << Qt::endl;
        return 1;
    }
    out << "ping echo (UDP) on 127.0.0.1:" << ping.Port() << Qt::endl;

    // Runs with --quiet too, so that an empty platform still answers logins.
    platform.AnswerAccounts();
    // With --quiet the && stops at its first half, so the sample world is not started and this is
    // no failure.
    if (!parser.isSet(quiet) && !platform.StartSampleWorld(out)) {
        out << "The sample world did not start." << Qt::endl;
        return 1;
    }
    // Reads the default sample data folder; a missing file gives an empty list and prints nothing.
    for (const testkit::SampleAccount& account : testkit::LoadSampleAccounts())
        out << "sample account " << account.account << " (password " << account.password << ")" << Qt::endl;
    // The links, servers and ping echo are locals of main, so they live until the event loop
    // returns.
    return app.exec();
}
