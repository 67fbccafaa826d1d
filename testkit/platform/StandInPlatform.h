#pragma once

#include "testkit/net/PlatformLinks.h"
#include "testkit/sampledata/SampleDataFolder.h"

#include <QString>
#include <QTextStream>
#include <memory>

namespace testkit {

class ChatServer;
class LoginAnswers;
class SampleWorld;
class UpdateService;

// What a stand-in platform starts with.
struct PlatformOptions {
    LinkPorts ports;  // 0 takes an ephemeral port
    quint16 webPort = 8080;
    // The catalogue the update service serves and the sample world follows;
    // empty: none is served.
    QString catalogFolder = SampleDataFolder() + QStringLiteral("/catalog");
};

// The local stand-in platform as one assembly, the same for the program
// `korvath-platform` and the road's in-process platform: the link servers and
// the web host (given, so that a test keeps them as its own), the sample web
// files, then on demand the game server's logins with the chat server, and
// the sample world on top of them.
class StandInPlatform {
public:
    StandInPlatform(PlatformLinks& links, UpdateService& web);
    ~StandInPlatform();
    StandInPlatform(const StandInPlatform&) = delete;
    StandInPlatform& operator=(const StandInPlatform&) = delete;

    // Starts the servers and serves the sample web files and the catalogue;
    // false when one of them cannot start.
    bool Start(const PlatformOptions& options, QTextStream& out);
    // The game server answers logins of the sample accounts; the chat server
    // with its friends and war teams runs.
    void AnswerAccounts();
    // The sample world (after AnswerAccounts); false when it did not start whole.
    bool StartSampleWorld(QTextStream& out);

    LoginAnswers* Logins() { return logins_.get(); }
    ChatServer* Chat() { return chat_.get(); }
    SampleWorld* World() { return world_.get(); }

private:
    bool ServeCatalog(QTextStream& out);
    bool ServeCatalogServers(QTextStream& out);

    PlatformLinks& links_;
    UpdateService& web_;
    QString catalogFolder_;
    std::unique_ptr<LoginAnswers> logins_;
    std::unique_ptr<ChatServer> chat_;
    std::unique_ptr<SampleWorld> world_;
};

}  // namespace testkit
