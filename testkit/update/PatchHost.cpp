/*
 * Serves packages from memory over HTTP on the loopback address, one request per connection, and
 * can spoil answers on demand. Read gathers bytes until the blank line and passes the request to
 * Answer, which records it, checks it, finds the package, takes a planned fault and writes the
 * header. SendMore then feeds the body in pieces as the socket reports progress, and closes the
 * connection. Packages and faults are looked up per request, so a change affects later requests,
 * not a transfer already running.
 */
#include "testkit/update/PatchHost.h"

#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace testkit {
namespace {

const QByteArray kHeaderEnd("\r\n\r\n");
const QString kFolder = QStringLiteral("/patch/");
constexpr qint64 kPiece = 256 * 1024;

// What is left to send of one answer.
struct Sending {
    // A copy of the package with its own data, so replacing the package during a transfer does not
    // change what is sent.
    QByteArray body;
    qint64 next = 0;
    // One past the last byte to send.
    qint64 end = 0;
};

// `extra` holds whole header lines, each with its own line end, since the next header follows it
// directly.
QByteArray StatusOnly(const QByteArray& status, const QByteArray& extra = {}) {
    return "HTTP/1.1 " + status + "\r\n" + extra + "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

// The first and last byte a range line asks for; first is -1 without one.
std::pair<qint64, qint64> RangeOf(const QList<QByteArray>& lines) {
    // The first range line decides. "bytes=100-199" gives {100, 199} and "bytes=100-" gives {100,
    // -1}; "bytes=-500" has no first byte and counts as no range, so the whole package is sent.
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed().toLower() != "range") continue;
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!value.startsWith("bytes=")) return {-1, -1};
        const QList<QByteArray> ends = value.mid(6).split('-');
        bool ok = false;
        const qint64 first = ends.value(0).toLongLong(&ok);
        if (!ok) return {-1, -1};
        const qint64 last = ends.value(1).isEmpty() ? -1 : ends.value(1).toLongLong();
        return {first, last};
    }
    return {-1, -1};
}

// A character of an HTTP token (a header name, a method).
bool TokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool Token(const QByteArray& text) {
    // The check for empty text is needed because all_of is true for an empty range.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), TokenChar);
}

// A control character other than the tab that may stand in a field value.
bool ControlChar(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters;
    // the cast prevents that.
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7F;
}

// False when a server would answer the request with 400. `lines` are the
// request's lines without their line ends.
bool WellFormed(const QList<QByteArray>& lines) {
    const QList<QByteArray> requestLine = lines.value(0).split(' ');
    // Splitting at single spaces must give exactly three parts, so a doubled space makes the
    // request malformed.
    if (requestLine.size() != 3 || !Token(requestLine[0]) || requestLine[1].isEmpty() ||
        !requestLine[2].startsWith("HTTP/1.")) {
        return false;
    }
    bool host = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // A space before the colon fails the token check, and so does a continuation line that
        // begins with a space.
        if (colon <= 0 || !Token(line.left(colon)) || std::any_of(line.begin(), line.end(), ControlChar)) return false;
        host = host || line.left(colon).compare("host", Qt::CaseInsensitive) == 0;
    }
    // Only HTTP/1.1 demands a Host header; an HTTP/1.0 request passes without one.
    return host || requestLine[2] != "HTTP/1.1";
}

void SendMore(QTcpSocket* socket, const std::shared_ptr<Sending>& sending) {
    // Writes only while less than one piece waits in the socket, so less than two pieces, 512 KiB,
    // are ever buffered, whatever the package size.
    while (sending->next < sending->end && socket->bytesToWrite() < kPiece) {
        const qint64 size = std::min(kPiece, sending->end - sending->next);
        socket->write(sending->body.constData() + sending->next, size);
        sending->next += size;
    }
    // Qt closes the connection only after the buffered bytes are written, so the tail still goes
    // out. An empty body closes right after its header.
    if (sending->next >= sending->end) socket->disconnectFromHost();
}

}  // namespace

PatchHost::~PatchHost() {
    // The sockets are children of `server_` and live until that member is destroyed, after this
    // body. Cutting their connections here keeps their last signals from reaching a host that is
    // partly gone.
    for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) socket->disconnect(this);
}

bool PatchHost::Listen(quint16 port) {
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
        }
    });
    return server_.listen(QHostAddress::LocalHost, port);
}

QString PatchHost::Url(const QString& name) const {
    return QStringLiteral("http://127.0.0.1:%1").arg(Port()) + kFolder + name;
}

void PatchHost::PutPackage(const QString& name, const QByteArray& bytes) { packages_.insert(name, bytes); }

void PatchHost::SetFault(const QString& name, Fault fault) {
    // A negative `times` is stored and never counts down: it lasts until it is replaced or removed
    // here.
    if (fault.kind == Fault::None || fault.times == 0) {
        faults_.remove(name);
    } else {
        faults_.insert(name, fault);
    }
}

PatchHost::Fault PatchHost::TakeFault(const QString& name) {
    const auto it = faults_.find(name);
    if (it == faults_.end()) return {};
    const Fault fault = *it;
    // With `times` 2 the first request leaves 1 and the second erases the entry. The copy above is
    // needed because erasing invalidates `it`.
    if (it->times > 0 && --it->times == 0) faults_.erase(it);
    return fault;
}

void PatchHost::Read(QTcpSocket* socket) {
    // The request so far rides on the socket until its blank line arrives.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    const qsizetype end = request.indexOf(kHeaderEnd);
    if (end < 0) {
        socket->setProperty("request", request);
        return;
    }
    // Ends reading, so one connection gets one answer and later bytes are ignored. It must come
    // before Answer, which connects the socket to this object again; the deleteLater connection
    // has the socket as receiver and stays.
    socket->disconnect(this);
    Answer(socket, request.left(end + kHeaderEnd.size()));
}

void PatchHost::Answer(QTcpSocket* socket, const QByteArray& request) {
    // Recorded before any check, so malformed requests and unknown names are in the list too.
    requests_ << request;
    QList<QByteArray> lines = request.left(request.size() - kHeaderEnd.size()).split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) line.chop(1);
    }
    if (!WellFormed(lines)) {
        socket->write(StatusOnly("400 Bad Request"));
        socket->disconnectFromHost();
        return;
    }
    const QList<QByteArray> requestLine = lines.value(0).split(' ');
    // QUrl leaves out the query and decodes percent escapes: "/patch/a%20b?x=1" asks for the
    // package "a b".
    const QString path = QUrl(QString::fromLatin1(requestLine.value(1))).path();
    const QString name = path.startsWith(kFolder) ? path.mid(kFolder.size()) : QString();
    if (requestLine.value(0) != "GET" || !packages_.contains(name)) {
        socket->write(StatusOnly("404 Not Found"));
        socket->disconnectFromHost();
        return;
    }
    // Taken only now, so that a malformed request or an unknown name does not use up one of the
    // fault's times.
    const Fault fault = TakeFault(name);
    auto sending = std::make_shared<Sending>();
    sending->body = packages_.value(name);
    // Appended before `total` is taken, so the headers announce the longer size as well.
    if (fault.kind == Fault::Longer) sending->body.append(QByteArray(fault.bytes, 'L'));
    const qint64 total = sending->body.size();
    auto [first, last] = RangeOf(lines);
    if (fault.kind == Fault::IgnoreRange) first = -1;

    QByteArray header;
    switch (fault.kind) {
        case Fault::NotFound: header = StatusOnly("404 Not Found"); break;
        case Fault::ServerError: header = StatusOnly("500 Internal Server Error"); break;
        case Fault::RangeNotSatisfiable:
            header = StatusOnly("416 Range Not Satisfiable", "Content-Range: bytes */" + QByteArray::number(total) + "\r\n");
            break;
        default: break;
    }
    // A range that starts at or past the end gets 416; for 1000 bytes the last valid start is 999.
    // Without a range `first` is -1 and passes, even for an empty package.
    if (header.isEmpty() && first >= total) {
        header = StatusOnly("416 Range Not Satisfiable", "Content-Range: bytes */" + QByteArray::number(total) + "\r\n");
    }
    if (!header.isEmpty()) {
        socket->write(header);
        socket->disconnectFromHost();
        return;
    }
    if (first >= 0) {
        sending->next = first;
        // With 1000 bytes, 200-299 gives end 300 and a length of 100; 200- and 200-5000 both run
        // to 1000, a length of 800.
        sending->end = last >= first && last < total ? last + 1 : total;
        header = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(first) + '-' +
                 QByteArray::number(sending->end - 1) + '/' + QByteArray::number(total) + "\r\n";
    } else {
        sending->end = total;
        header = "HTTP/1.1 200 OK\r\n";
    }
    header += "Content-Type: application/octet-stream\r\nContent-Length: " +
              QByteArray::number(sending->end - sending->next) + "\r\nConnection: close\r\n\r\n";
    // Comes after the length is in the header: the client is promised the full size, but the
    // connection closes after `fault.bytes` bytes.
    if (fault.kind == Fault::DropMidBody) sending->end = std::min(sending->end, sending->next + fault.bytes);
    socket->write(header);
    // The lambda keeps `sending` alive between signals, and the guarded pointer turns null if the
    // socket is deleted.
    const QPointer<QTcpSocket> guarded(socket);
    connect(socket, &QTcpSocket::bytesWritten, this, [guarded, sending] {
        if (guarded) SendMore(guarded, sending);
    });
    SendMore(socket, sending);
}

}  // namespace testkit
