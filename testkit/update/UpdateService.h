#pragma once

#include "testkit/web/WebHost.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QStringList>
#include <optional>

namespace testkit {

// The update service of the stand-in platform, below "/gamemanage/log/" of
// its own web host: the version query "version.php?ver=", the catalogue list
// "gamelist.xml" and the per-game files "g<k>/<k>.xml", each of which can be
// made to fail on demand.
//
// Until a reply is set, the version query answers "nothing new" with the MD5
// of the served "gamelist.xml" (of empty input without one), so a run against
// a served folder finds its catalogue current.
class UpdateService {
public:
    enum class Fault {
        None,
        NotFound,     // 404
        ServerError,  // 500
        NotXml,       // 200 with a body that is not XML
        Slow,         // the right answer, after the slow delay
        Dropped,      // the connection closed in the middle of the answer
    };

    static constexpr const char* kBasePath = "/gamemanage/log/";

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool Listen(quint16 port = 0);
    quint16 Port() const { return host_.Port(); }
    // "127.0.0.1:<port>": the platform's web host as the programs are told it.
    QString WebHostName() const;
    // The base URL of the service, ending in a slash.
    QString BaseUrl() const;

    // Serves `bytes` as `name` below the base ("gamelist.xml", "g1/1.xml").
    void PutFile(const QString& name, const QByteArray& bytes);

    // The body of every later version reply.
    void SetVersionReply(const QByteArray& body);
    // The body of the replies to the query for `version`, before any set
    // for all versions.
    void SetVersionReplyFor(const QString& version, const QByteArray& body);
    // A version reply: element `ve` below the document element with the
    // attributes `t`, `md5` (left out when absent) and, when `sources` is not
    // empty, `len`, `s` and `d1`... .
    static QByteArray VersionReply(int t, const std::optional<QString>& md5, qint64 len = 0,
                                   const QStringList& sources = {});

    // Makes every request of `name` ("version.php", "gamelist.xml",
    // "g2/2.xml") fail as `fault` says, until set back to None.
    void SetFault(const QString& name, Fault fault);
    void SetSlowDelay(int ms) { slowDelayMs_ = ms; }
    // Clients still connected while their slow answer waits; one that gave
    // up and closed its connection no longer counts.
    int WaitingClients() const;
    // Stops listening: every later request is refused.
    void Refuse() { host_.Close(); }

    // The web host the service runs on, which serves the platform's other
    // web files too.
    WebHost& Host() { return host_; }

    // Requests of `name` below the base so far.
    int Hits(const QString& name) const;
    // Every request as "<method> <path>[?<query>]", in order of arrival.
    QStringList Requests() const { return host_.Requests(); }

private:
    QString PathOf(const QString& name) const { return QLatin1String(kBasePath) + name; }
    void InstallPage(const QString& name);
    // The answer of `name` when nothing fails; `version` is what a version
    // query asks about.
    QByteArray Body(const QString& name, const QString& version = {}) const;
    bool IsVersionQuery(const QString& name) const { return name == QLatin1String("version.php"); }

    WebHost host_;
    // Owns the timers of late answers, so none outlives the host's sockets.
    QObject lateAnswers_;
    QHash<QString, QByteArray> files_;
    QHash<QString, Fault> faults_;
    std::optional<QByteArray> versionReply_;
    QHash<QString, QByteArray> versionReplies_;
    int slowDelayMs_ = 2000;
    QList<QPointer<QTcpSocket>> slowClients_;
};

}  // namespace testkit
