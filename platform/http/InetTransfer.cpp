#include "platform/http/InetTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace platform {
namespace {

// Qt reports connection, proxy and transport failures below 200; codes from
// 200 on stand for an HTTP status, which still is a whole response.
bool IsTransportError(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError && static_cast<int>(error) < 200;
}

}  // namespace

InetTransfer::InetTransfer(QNetworkAccessManager* manager, QObject* parent) : QObject(parent), manager_(manager) {}

InetTransfer::~InetTransfer() { Cancel(); }

void InetTransfer::Execute(const QString& url, const QString& operation, qint64 maxBody) {
    Cancel();
    errorText_.clear();
    maxBody_ = maxBody;
    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        Fail(QStringLiteral("not an http URL: \"%1\"").arg(url));
        return;
    }
    const QNetworkRequest request(target);
    if (operation == QLatin1String("GET")) {
        reply_ = manager_->get(request);
    } else if (operation == QLatin1String("HEAD")) {
        reply_ = manager_->head(request);
    } else {
        Fail(QStringLiteral("unknown operation \"%1\"").arg(operation));
        return;
    }
    connect(reply_, &QNetworkReply::finished, this, &InetTransfer::Finished);
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        if (reply_ && !reply_->isFinished()) emit PieceArrived();
    });
    if (maxBody_ >= 0) connect(reply_, &QNetworkReply::downloadProgress, this, &InetTransfer::Progress);
}

void InetTransfer::Progress(qint64 received, qint64 total) {
    if (received <= maxBody_ && total <= maxBody_) return;
    const QString reason = QStringLiteral("the reply is over %1 bytes").arg(maxBody_);
    Cancel();
    Fail(reason);
}

void InetTransfer::Cancel() {
    ++serial_;
    if (!reply_) return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void InetTransfer::Fail(const QString& reason) {
    errorText_ = reason;
    // Reported from the event loop, as a transfer's states always are.
    QTimer::singleShot(0, this, [this, serial = serial_] {
        if (serial == serial_) emit StateChanged(kStateError);
    });
}

void InetTransfer::Finished() {
    const bool hasStatus = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (IsTransportError(reply_->error()) || !hasStatus) {
        errorText_ = reply_->errorString();
        emit StateChanged(kStateError);
        return;
    }
    emit StateChanged(kStateResponseCompleted);
}

QByteArray InetTransfer::GetChunk(qint64 size) {
    if (!reply_ || size <= 0) return {};
    return reply_->read(size);
}

qint64 InetTransfer::BytesAvailable() const { return reply_ ? reply_->bytesAvailable() : 0; }

QString InetTransfer::GetHeader() const {
    if (!reply_ || !StatusCode()) return {};
    QString header = QStringLiteral("HTTP/1.1 %1 %2\r\n")
                         .arg(StatusCode())
                         .arg(reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    for (const QNetworkReply::RawHeaderPair& pair : reply_->rawHeaderPairs()) {
        header += QString::fromLatin1(pair.first) + QStringLiteral(": ") + QString::fromLatin1(pair.second) +
                  QStringLiteral("\r\n");
    }
    return header;
}

int InetTransfer::StatusCode() const {
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

}  // namespace platform
