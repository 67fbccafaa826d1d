#include "testkit/web/WebHost.h"

#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QTcpServer>

namespace testkit {
namespace {

using Status = QHttpServerResponder::StatusCode;

QString PathOf(const QUrl& url) { return QLatin1Char('/') + url.path(); }

QByteArray MethodName(QHttpServerRequest::Method method) {
    switch (method) {
        case QHttpServerRequest::Method::Get: return "GET";
        case QHttpServerRequest::Method::Head: return "HEAD";
        case QHttpServerRequest::Method::Post: return "POST";
        default: return "OTHER";
    }
}

}  // namespace

WebHost::WebHost() {
    server_.route(QStringLiteral("/status/<arg>"), [this](int code, const QHttpServerRequest& request) {
        Count(request.url().path(), request);
        return QHttpServerResponse(QByteArray("status ") + QByteArray::number(code), static_cast<Status>(code));
    });
    server_.route(QStringLiteral("/<arg>"), [this](const QUrl& url, const QHttpServerRequest& request,
                                                    QHttpServerResponder&& responder) {
        const QString path = PathOf(url);
        Count(path, request);
        if (const auto page = pages_.constFind(path); page != pages_.constEnd()) {
            // A copy: the page may replace itself while it runs.
            const Page answer = *page;
            answer(request, std::move(responder));
            return;
        }
        const std::optional<QByteArray> body = Body(path);
        if (!body) {
            QHttpServerResponse(Status::NotFound).write(std::move(responder));
        } else if (request.method() == QHttpServerRequest::Method::Head) {
            // A HEAD answer carries the headers only.
            QHttpServerResponse(Status::Ok).write(std::move(responder));
        } else {
            QHttpServerResponse(QByteArray("application/octet-stream"), *body).write(std::move(responder));
        }
    });
}

bool WebHost::Listen(quint16 port) {
    port_ = server_.listen(QHostAddress::LocalHost, port);
    return port_ != 0;
}

QUrl WebHost::Url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
}

void WebHost::SetPage(const QString& path, Page page) {
    if (page) {
        pages_.insert(path, std::move(page));
    } else {
        pages_.remove(path);
    }
}

void WebHost::Close() {
    for (QTcpServer* server : server_.servers()) server->close();
}

void WebHost::Count(const QString& path, const QHttpServerRequest& request) {
    ++hits_[path];
    const QString query = request.url().query(QUrl::FullyEncoded);
    requests_ << QString::fromLatin1(MethodName(request.method())) + QLatin1Char(' ') + path +
                     (query.isEmpty() ? QString() : QLatin1Char('?') + query);
    referrers_ << QString::fromLatin1(request.value(QByteArrayLiteral("Referer")));
}

void WebHost::AddFile(const QString& path, const QByteArray& body) { files_.insert(path, body); }

std::optional<QByteArray> WebHost::Body(const QString& path) const {
    if (const auto it = files_.constFind(path); it != files_.constEnd()) return *it;
    if (root_.isEmpty()) return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    if (clean.contains(QLatin1String(".."))) return std::nullopt;
    QFile file(root_ + clean);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

}  // namespace testkit
