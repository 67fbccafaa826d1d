/*
 * Answers HTTP requests on the local machine with bodies that come slowly or stop short. Listen
 * hooks up new connections, and Serve reads the request line, takes the sizes from its query and
 * writes headers with the full length. It then either sends a part and closes or hands the body to
 * SendSlowly, which re-arms a timer until the last piece is out. A connection gets one answer.
 */
#include "testkit/web/FaultyHttpHost.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace testkit {
namespace {

QByteArray Headers(int size) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(size) +
           "\r\nConnection: close\r\n\r\n";
}

// Sends the rest of `body` from `offset`, one piece per tick.
void SendSlowly(QPointer<QTcpSocket> socket, QByteArray body, int offset, int piece, int delayMs) {
    // The pointer turns null once the socket is deleted, which ends the chain. Ten bytes in pieces
    // of 4 go out as 4, 4 and 2.
    if (!socket) return;
    socket->write(body.mid(offset, piece));
    offset += piece;
    if (offset >= body.size()) {
        socket->disconnectFromHost();
        return;
    }
    QTimer::singleShot(delayMs, socket, [=] { SendSlowly(socket, body, offset, piece, delayMs); });
}

}  // namespace

bool FaultyHttpHost::Listen() {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        }
    });
    // Port 0 lets the system pick a free port, so the URLs are right only after Listen.
    return server_.listen(QHostAddress::LocalHost, 0);
}

QUrl FaultyHttpHost::SlowUrl(int size, int piece, int delayMs) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/slow?size=%2&piece=%3&delay=%4")
                    .arg(server_.serverPort())
                    .arg(size)
                    .arg(piece)
                    .arg(delayMs));
}

QUrl FaultyHttpHost::DropUrl(int size, int sent) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/drop?size=%2&sent=%3").arg(server_.serverPort()).arg(size).arg(sent));
}

QByteArray FaultyHttpHost::Body(int size) {
    QByteArray body(size, '\0');
    // The pattern repeats after 251 bytes, out of step with blocks of a power of two, so a
    // misplaced block shows.
    for (int i = 0; i < size; ++i) body[i] = static_cast<char>(i % 251);
    return body;
}

void FaultyHttpHost::Serve(QTcpSocket* socket) {
    // Half a request line stays buffered until more data arrives.
    if (!socket->canReadLine()) return;
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    // The rest of the request does not matter.
    socket->readAll();
    // Later data on this connection must not start a second answer.
    socket->disconnect(this);
    const QUrl url(QString::fromLatin1(requestLine.value(1)));
    const QUrlQuery query(url);
    const int size = query.queryItemValue(QStringLiteral("size")).toInt();
    const QByteArray body = Body(size);
    socket->write(Headers(size));
    if (url.path() == QLatin1String("/drop")) {
        socket->write(body.left(query.queryItemValue(QStringLiteral("sent")).toInt()));
        // Closed once the part is out, short of the announced length.
        socket->disconnectFromHost();
        return;
    }
    // With a piece of 0 the offset would stand still and the sending would not end.
    const int piece = std::max(1, query.queryItemValue(QStringLiteral("piece")).toInt());
    SendSlowly(socket, body, 0, piece, query.queryItemValue(QStringLiteral("delay")).toInt());
}

}  // namespace testkit
