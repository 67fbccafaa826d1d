#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace testkit {

// The update service's package host: serves patch packages below "/patch/"
// to plain HTTP/1.1 GETs (request line in origin or absolute form), honours a
// "range: bytes=<first>-[<last>]" line (any letter case) with 206 and
// Content-Range, and closes every connection after its answer. It reads the
// request as a standard server does: a request line of method, target and
// version, then header lines whose names are tokens (no blank, no control
// character) followed at once by a colon, and a Host line in an HTTP/1.1
// request; anything else is answered with 400. Bodies go out in pieces as the
// socket takes them, so large packages cost no copy.
//
// On demand it misbehaves, for a number of requests or for all of them.
class PatchHost : public QObject {
    Q_OBJECT

public:
    struct Fault {
        enum Kind {
            None,
            DropMidBody,          // closes after `bytes` bytes of the body
            IgnoreRange,          // answers 200 with the whole file to a range request
            NotFound,             // 404
            RangeNotSatisfiable,  // 416
            ServerError,          // 500
            Longer,               // serves `bytes` more bytes than the package has
        };
        Kind kind = None;
        qint64 bytes = 0;
        int times = -1;  // requests it applies to; -1 for every one
    };

    ~PatchHost() override;

    // Listens on 127.0.0.1; port 0 takes a free one.
    bool Listen(quint16 port = 0);
    quint16 Port() const { return server_.serverPort(); }
    // "http://127.0.0.1:<port>/patch/<name>".
    QString Url(const QString& name) const;

    void PutPackage(const QString& name, const QByteArray& bytes);
    void SetFault(const QString& name, Fault fault);
    // Stops listening: later connections are refused.
    void Refuse() { server_.close(); }

    // Every request's bytes up to and including its blank line, in order.
    QList<QByteArray> Requests() const { return requests_; }

private:
    void Read(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const QByteArray& request);
    // The fault that spoils this request of `name`, counted off.
    Fault TakeFault(const QString& name);

    QTcpServer server_;
    QHash<QString, QByteArray> packages_;
    QHash<QString, Fault> faults_;
    QList<QByteArray> requests_;
};

}  // namespace testkit
