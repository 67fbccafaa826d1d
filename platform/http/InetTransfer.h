#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace platform {

// One HTTP transfer control: runs one request at a time and reports through
// StateChanged. State 12 means a response arrived whole (whatever its status);
// its headers and body are then read with GetHeader and GetChunk. State 11
// means the request failed (no answer, a broken connection, a cut body).
// While the body still arrives, PieceArrived tells that more of it waits:
// GetChunk may read it then, so a long transfer can be followed as it runs.
// Runs on the thread of its manager.
class InetTransfer final : public QObject {
    Q_OBJECT

public:
    static constexpr int kStateError = 11;
    static constexpr int kStateResponseCompleted = 12;

    explicit InetTransfer(QNetworkAccessManager* manager, QObject* parent = nullptr);
    ~InetTransfer() override;

    // Starts a "GET" or "HEAD" request, dropping any request still running.
    // A URL that is not http(s) or an unknown operation fails with State 11.
    // The body is held in memory until it is read; with `maxBody` of 0 or
    // more, a body announced or arriving longer than that fails (State 11)
    // as soon as it shows.
    void Execute(const QString& url, const QString& operation, qint64 maxBody = -1);
    // Stops the request; no StateChanged follows for it.
    void Cancel();

    // Up to `size` further bytes of the body; empty once it is exhausted.
    QByteArray GetChunk(qint64 size);
    // Bytes of the body that arrived and were not read yet.
    qint64 BytesAvailable() const;
    // The status line and every response header, each line ended by CRLF.
    QString GetHeader() const;
    // The response's HTTP status, 0 without a response.
    int StatusCode() const;
    // Why the last request failed, "" when it did not.
    QString ErrorText() const { return errorText_; }

signals:
    void StateChanged(int state);
    // More of the body arrived before the response is whole (no state).
    void PieceArrived();

private:
    void Finished();
    void Progress(qint64 received, qint64 total);
    void Fail(const QString& reason);

    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
    QString errorText_;
    qint64 maxBody_ = -1;
    quint64 serial_ = 0;  // counts requests and cancels, so a stale failure is dropped
};

}  // namespace platform
