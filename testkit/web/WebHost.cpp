#include "testkit/web/WebHost.h"

#include <QDir>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponse>

namespace testkit {
namespace {

using Status = QHttpServerResponder::StatusCode;

QString PathOf(const QUrl& url) { return QLatin1Char('/') + url.path(); }

}  // namespace

WebHost::WebHost() {
    server_.route(QStringLiteral("/status/<arg>"), [this](int code, const QHttpServerRequest& request) {
        ++hits_[request.url().path()];
        return QHttpServerResponse(QByteArray("status ") + QByteArray::number(code), static_cast<Status>(code));
    });
    server_.route(QStringLiteral("/<arg>"), [this](const QUrl& url, const QHttpServerRequest& request) {
        const QString path = PathOf(url);
        ++hits_[path];
        const std::optional<QByteArray> body = Body(path);
        if (!body) return QHttpServerResponse(Status::NotFound);
        // A HEAD answer carries the headers only.
        if (request.method() == QHttpServerRequest::Method::Head) return QHttpServerResponse(Status::Ok);
        return QHttpServerResponse(QByteArray("application/octet-stream"), *body);
    });
}

bool WebHost::Listen(quint16 port) {
    port_ = server_.listen(QHostAddress::LocalHost, port);
    return port_ != 0;
}

QUrl WebHost::Url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path));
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
