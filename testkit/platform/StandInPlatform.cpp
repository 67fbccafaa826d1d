#include "testkit/platform/StandInPlatform.h"

#include "testkit/accounts/SampleAccounts.h"
#include "testkit/chat/ChatServer.h"
#include "testkit/login/LoginAnswers.h"
#include "testkit/platform/CatalogFacts.h"
#include "testkit/platform/HostedCatalog.h"
#include "testkit/platform/SampleWorld.h"
#include "testkit/sampledata/SampleDataFolder.h"
#include "testkit/update/UpdateService.h"
#include "testkit/web/SampleWeb.h"

#include <QHostAddress>

namespace testkit {

StandInPlatform::StandInPlatform(PlatformLinks& links, UpdateService& web) : links_(links), web_(web) {}

// The world first: it talks through the chat server and logins.
StandInPlatform::~StandInPlatform() {
    world_.reset();
    chat_.reset();
    logins_.reset();
}

bool StandInPlatform::Start(const PlatformOptions& options, QTextStream& out) {
    if (!links_.Start(options.ports, out)) return false;
    if (!web_.Listen(options.webPort)) {
        out << "The web host could not take port " << options.webPort << Qt::endl;
        return false;
    }
    catalogFolder_ = options.catalogFolder;
    if (!catalogFolder_.isEmpty() && !ServeCatalog(out)) return false;
    if (!catalogFolder_.isEmpty() && !ServeCatalogServers(out)) return false;
    if (!ServeSampleWeb(web_.Host(), SampleDataFolder() + QStringLiteral("/web"))) {
        out << "The sample web files are missing." << Qt::endl;
        return false;
    }
    return true;
}

// The catalogue's links name the port the web host took.
bool StandInPlatform::ServeCatalog(QTextStream& out) {
    const std::optional<QHash<QString, QByteArray>> files = HostedCatalog(catalogFolder_, web_.WebHostName());
    if (!files) {
        out << "The update service has no catalogue in " << catalogFolder_ << Qt::endl;
        return false;
    }
    for (auto file = files->cbegin(); file != files->cend(); ++file) web_.PutFile(file.key(), file.value());
    return true;
}

// The catalogue sends the user to a room's own server; the one room server
// stands behind each loopback address the catalogue names, so that every room
// of it can be entered and everyone meets in it.
bool StandInPlatform::ServeCatalogServers(QTextStream& out) {
    for (const QString& server : CatalogFacts::Read(catalogFolder_).servers) {
        const QHostAddress address(server);
        if (!address.isLoopback() || address == QHostAddress(QHostAddress::LocalHost)) continue;
        if (!links_.Room().ListenAlso(address)) {
            out << "room server (TCP): cannot listen on " << server << ":" << links_.Room().Port() << Qt::endl;
            return false;
        }
        out << "room server (TCP) also on " << server << ":" << links_.Room().Port() << Qt::endl;
    }
    return true;
}

void StandInPlatform::AnswerAccounts() {
    logins_ = std::make_unique<LoginAnswers>(links_, LoadSampleAccounts());
    chat_ = std::make_unique<ChatServer>(links_, LoadSampleAccounts(), LoadFriendLists());
    chat_->gameLogin = [this](const QString& account, uint32_t userId) { return logins_->LoggedIn(account, userId); };
}

bool StandInPlatform::StartSampleWorld(QTextStream& out) {
    if (!chat_) AnswerAccounts();
    world_ = std::make_unique<SampleWorld>(links_, web_, *chat_);
    return world_->Start(catalogFolder_, out);
}

}  // namespace testkit
