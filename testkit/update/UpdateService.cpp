/*
 * Answers update queries through pages on a web host, one page per served name. InstallPage sets a
 * handler that looks up files, faults and version replies anew at each request, so a reply set
 * between two requests shows in the second without installing the page again. PutFile and SetFault
 * reinstall only because a name may gain or lose its right to a page. A request passes from the
 * handler to Body for the right answer and then to the local Answer, which spoils it as the fault
 * says; slow answers go by a timer instead.
 */
#include "testkit/update/UpdateService.h"

#include <QCryptographicHash>
#include <QHttpServerResponse>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <memory>

namespace testkit {
namespace {

using Status = QHttpServerResponder::StatusCode;

// Slow never reaches this switch, since the page handler deals with it before; the default branch
// thus sends the right body.
void Answer(QHttpServerResponder&& responder, UpdateService::Fault fault, const QByteArray& body) {
    switch (fault) {
        case UpdateService::Fault::NotFound: responder.write(Status::NotFound); return;
        case UpdateService::Fault::ServerError: responder.write(Status::InternalServerError); return;
        case UpdateService::Fault::NotXml: responder.write(QByteArray("Service busy, try later."), "text/plain"); return;
        case UpdateService::Fault::Dropped:
            // Cut short: the stack does not try again as it would after an
            // answer that never began.
            if (QTcpSocket* socket = responder.socket()) {
                // The head promises 1000 bytes but only the 4 of "<upd" follow, so the client can
                // tell that the body is incomplete.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n<upd");
                // Sends what is still buffered before it closes; an abort here could lose the
                // partial answer.
                socket->disconnectFromHost();
            }
            return;
        default: responder.write(body, "text/xml"); return;
    }
}

}  // namespace

bool UpdateService::Listen(quint16 port) {
    if (!host_.Listen(port)) return false;
    InstallPage(QStringLiteral("version.php"));
    return true;
}

QString UpdateService::WebHostName() const { return QStringLiteral("127.0.0.1:%1").arg(Port()); }

QString UpdateService::BaseUrl() const {
    return QStringLiteral("http://") + WebHostName() + QLatin1String(kBasePath);
}

void UpdateService::PutFile(const QString& name, const QByteArray& bytes) {
    files_.insert(name, bytes);
    InstallPage(name);
}

void UpdateService::SetVersionReply(const QByteArray& body) { versionReply_ = body; }

void UpdateService::SetVersionReplyFor(const QString& version, const QByteArray& body) {
    versionReplies_.insert(version, body);
}

QByteArray UpdateService::VersionReply(int t, const std::optional<QString>& md5, qint64 len,
                                       const QStringList& sources) {
    QByteArray ve = "<ve t=\"" + QByteArray::number(t) + '"';
    if (!sources.isEmpty()) {
        ve += " len=\"" + QByteArray::number(len) + "\" s=\"" + QByteArray::number(sources.size()) + '"';
        for (int i = 0; i < sources.size(); ++i) {
            ve += " d" + QByteArray::number(i + 1) + "=\"" + sources[i].toUtf8().toPercentEncoding(":/?=&_.-") + '"';
        }
    }
    if (md5) ve += " md5=\"" + md5->toLatin1() + '"';
    return "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<update>" + ve + "/></update>";
}

void UpdateService::SetFault(const QString& name, Fault fault) {
    if (fault == Fault::None) {
        faults_.remove(name);
    } else {
        faults_.insert(name, fault);
    }
    InstallPage(name);
}

int UpdateService::Hits(const QString& name) const { return host_.Hits(PathOf(name)); }

// The most specific reply wins: one set for this version, then one set for all, then the computed
// one. A reply set to empty bytes still counts as set. A file that is not there yields empty
// bytes, not an error.
QByteArray UpdateService::Body(const QString& name, const QString& version) const {
    if (!IsVersionQuery(name)) return files_.value(name);
    if (versionReplies_.contains(version)) return versionReplies_.value(version);
    if (versionReply_) return *versionReply_;
    const QByteArray list = files_.value(QStringLiteral("gamelist.xml"));
    return VersionReply(0, QString::fromLatin1(QCryptographicHash::hash(list, QCryptographicHash::Md5).toHex()));
}

int UpdateService::WaitingClients() const {
    // Sockets stay in the list for good; one already deleted reads as null and one that is closing
    // is no longer in ConnectedState, so neither is counted.
    return static_cast<int>(std::count_if(slowClients_.begin(), slowClients_.end(), [](const QPointer<QTcpSocket>& socket) {
        return socket && socket->state() == QAbstractSocket::ConnectedState;
    }));
}

void UpdateService::InstallPage(const QString& name) {
    // The version query keeps its page in any case, because Body can always compute an answer for
    // it.
    if (!IsVersionQuery(name) && !files_.contains(name) && !faults_.contains(name)) {
        host_.SetPage(PathOf(name), {});
        return;
    }
    host_.SetPage(PathOf(name), [this, name](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        const QString version = QUrlQuery(request.url()).queryItemValue(QStringLiteral("ver"));
        const Fault fault = faults_.value(name, Fault::None);
        if (!IsVersionQuery(name) && !files_.contains(name) && fault == Fault::None) {
            responder.write(Status::NotFound);
            return;
        }
        if (fault != Fault::Slow) {
            Answer(std::move(responder), fault, Body(name, version));
            return;
        }
        // The client may give up first; its socket is gone then.
        const QPointer<QTcpSocket> socket = responder.socket();
        slowClients_ << socket;
        // A responder can only be moved; behind a shared pointer it fits a lambda that may be
        // copied and can still be written to when the timer fires.
        auto later = std::make_shared<QHttpServerResponder>(std::move(responder));
        // The body is fixed when the request arrives, so a file or reply replaced during the delay
        // does not change this answer.
        QTimer::singleShot(slowDelayMs_, &lateAnswers_, [socket, later, body = Body(name, version)] {
            if (socket && socket->state() == QAbstractSocket::ConnectedState) later->write(body, "text/xml");
        });
    });
}

}  // namespace testkit
