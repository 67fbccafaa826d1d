#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace platform {
class SocketControl;
}

namespace launcher {

// The resumable HTTP/1.1 transfer of one patch package into `PatchFile`:
// writes the request (with a range line when part of the file is there) and
// takes the reply block by block. The values it works on are the run's
// (UpdateRun()): PatchUrl, PatchHost, PatchFile, PatchLength, PatchReceived.
//
// The reply's status decides what its body does: 206 for the range asked
// appends, 200 starts the file again from its first byte, anything else is
// refused. The file never grows beyond PatchLength. A file that cannot be
// made or written is not the source's fault: the transfer says so apart.
class PatchTransfer {
public:
    enum Result { kMore = 0, kComplete = 1, kRefused = 2, kNotStored = 3 };

    PatchTransfer() = default;
    ~PatchTransfer() { CloseFile(); }
    PatchTransfer(const PatchTransfer&) = delete;
    PatchTransfer& operator=(const PatchTransfer&) = delete;

    // Writes the request on the connected socket and returns kMore; returns
    // kComplete without writing when PatchFile already holds PatchLength bytes.
    // Only a regular file of this account's counts as a part fetched
    // (LookAtPartialFile); one longer than the package is fetched again whole.
    int SendRangeRequest(platform::SocketControl& sock);
    // Takes one block as read from the socket. kComplete once the file holds
    // the whole package (PatchReceived is 0 then); kRefused when the reply is
    // not one to write, kNotStored when the file cannot take it, each with
    // the reason in RefusalReason() (and for the user in RefusalWords()).
    int ReceivePatchData(const QByteArray& bytes);
    const QString& RefusalReason() const { return refusal_; }
    const QString& RefusalWords() const { return words_; }
    // What holds the name the file could not be stored under: PatchFile, or
    // its folder.
    const QString& RefusalWhere() const { return where_; }

    // The request text for `url`, with a range line from `from` when it is
    // not negative.
    static QByteArray RequestText(const QString& url, const QString& host, qint64 from);

private:
    int TakeHeader();
    int Refuse(const QString& reason);
    int NotStored(const QString& reason, const QString& words, const QString& where);
    int WriteBody(const QByteArray& body);
    void CloseFile();

    bool awaitHeader_ = false;  // a request is out and its reply header not yet complete
    bool ranged_ = false;       // the request carried a range line
    qint64 requestedFrom_ = 0;  // the first byte the range line asked for
    QByteArray header_;         // the reply's header as far as it came
    int fd_ = -1;               // PatchFile while a reply's body is written
    QString refusal_;
    QString words_;
    QString where_;
};

// The host part of a URL: without a leading "http://" (exact case), up to the
// first "/"; the whole rest when there is none. A port stays with the host.
QString HostOfUrl(const QString& url);

// Where a host part "name" or "name:port" is reached: the port the URL names,
// 80 when it names none or not a valid one.
struct HostAndPort {
    QString host;
    int port = 80;
};
HostAndPort ConnectTarget(const QString& hostPart);

}  // namespace launcher
