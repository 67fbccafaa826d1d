#include "launch/core/PatchTransfer.h"

#include "launch/core/StoredPackages.h"
#include "launch/core/UpdateLog.h"
#include "launch/core/UpdateState.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/PartialFile.h"
#include "platform/net/SocketControl.h"
#include "platform/text/Gbk.h"

#include <QFileInfo>
#include <QList>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher {
namespace {

// A reply header larger than this is not an answer to our request.
constexpr qsizetype kMaxHeader = 64 * 1024;

const QByteArray kHeaderEnd("\r\n\r\n");

// The value of header `name` (any letter case), blanks removed; absent when
// the reply has no such header.
std::optional<QByteArray> HeaderValue(const QList<QByteArray>& lines, const QByteArray& name) {
    for (const QByteArray& line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return line.mid(colon + 1).trimmed();
        }
    }
    return std::nullopt;
}

// A "Content-Range: bytes <first>-<last>/<total>" value; first is -1 when
// the value is not of that form, total is -1 when it is "*".
struct ContentRange {
    qint64 first = -1;
    qint64 total = -1;
};

ContentRange ParseContentRange(const QByteArray& value) {
    const QByteArray unit("bytes ");
    if (!value.toLower().startsWith(unit)) return {};
    const qsizetype dash = value.indexOf('-', unit.size());
    const qsizetype slash = value.indexOf('/', unit.size());
    if (dash < 0 || slash < dash) return {};
    bool firstOk = false;
    bool totalOk = false;
    const qint64 first = value.mid(unit.size(), dash - unit.size()).trimmed().toLongLong(&firstOk);
    const qint64 total = value.mid(slash + 1).trimmed().toLongLong(&totalOk);
    if (!firstOk) return {};
    return {first, totalOk ? total : -1};
}

// Notes the package at `path`, open at `fd`, as the very file stored there
// and the length it is to have; why not, or empty.
QString NoteStored(int fd, const QString& path, qint64 length) {
    struct stat stored {};
    if (::fstat(fd, &stored) != 0) return SystemReason(errno);
    const QFileInfo file(path);
    QString error;
    NoteStoredPackage(file.absolutePath(), file.fileName(), {stored.st_dev, stored.st_ino, length}, &error);
    return error;
}

}  // namespace

QByteArray PatchTransfer::RequestText(const QString& url, const QString& host, qint64 from) {
    QByteArray text = "GET " + platform::ToGbk(url) + " HTTP/1.1\r\n";
    text += "Host:" + platform::ToGbk(host) + "\r\n";
    text += "Accept: */*\r\n";
    text += "Pragma: no-cache\r\n";
    text += "Cache-Control: no-cache\r\n";
    if (from >= 0) text += "range: bytes=" + QByteArray::number(from) + "-\r\n";
    text += "connection: close\r\n";
    text += "\r\n";
    return text;
}

int PatchTransfer::SendRangeRequest(platform::SocketControl& sock) {
    UpdateState& run = UpdateRun();
    CloseFile();
    header_.clear();
    refusal_.clear();
    where_.clear();
    ranged_ = false;
    awaitHeader_ = true;

    // Only a file of this account's that no other account may write holds a
    // part fetched; one longer than the package is no part of it, and is
    // fetched again whole.
    const PartialFileLook look = LookAtPartialFile(run.PatchFile);
    if (look.kind == PartialFileLook::Kind::Exposed) {
        UpdateLog(QStringLiteral("DataArrival"),
                  QStringLiteral("passed over what %1 holds: %2; the package is fetched again whole into a new file")
                      .arg(run.PatchFile, look.reason));
    }
    bool exists = look.kind == PartialFileLook::Kind::Part;
    qint64 held = exists ? look.held : 0;
    if (held > run.PatchLength) {
        exists = false;
        held = 0;
    }
    run.PatchReceived = static_cast<int32_t>(held);
    if (run.PatchLength != 0) {
        if (run.PatchReceived == run.PatchLength) {
            awaitHeader_ = false;
            return kComplete;
        }
        if (exists) {
            ranged_ = true;
            requestedFrom_ = held;
        }
    }
    sock.SendData(RequestText(run.PatchUrl, run.PatchHost, ranged_ ? requestedFrom_ : -1));
    return kMore;
}

int PatchTransfer::ReceivePatchData(const QByteArray& bytes) {
    if (!awaitHeader_) return fd_ >= 0 ? WriteBody(bytes) : kMore;
    header_ += bytes;
    const qsizetype end = header_.indexOf(kHeaderEnd);
    if (end < 0) {
        return header_.size() > kMaxHeader ? Refuse(QStringLiteral("the reply's header has no end")) : kMore;
    }
    const QByteArray body = header_.mid(end + kHeaderEnd.size());
    header_.truncate(end);
    awaitHeader_ = false;
    const int taken = TakeHeader();
    header_.clear();
    return taken == kMore ? WriteBody(body) : taken;
}

int PatchTransfer::TakeHeader() {
    UpdateState& run = UpdateRun();
    QList<QByteArray> lines = header_.split('\n');
    for (QByteArray& line : lines) line = line.trimmed();
    const QList<QByteArray> statusLine = lines.value(0).split(' ');
    const int status = statusLine.value(0).startsWith("HTTP/") ? statusLine.value(1).toInt() : 0;
    // The body is written as it comes: only the package's own bytes will do.
    if (const auto coding = HeaderValue(lines, "Transfer-Encoding");
        coding && coding->compare("identity", Qt::CaseInsensitive) != 0) {
        return Refuse(QStringLiteral("the reply's Transfer-Encoding is \"%1\"").arg(QString::fromLatin1(*coding)));
    }
    if (const auto coding = HeaderValue(lines, "Content-Encoding")) {
        return Refuse(QStringLiteral("the reply's Content-Encoding is \"%1\"").arg(QString::fromLatin1(*coding)));
    }
    bool append = false;
    if (status == 206 && ranged_) {
        const ContentRange range = ParseContentRange(HeaderValue(lines, "Content-Range").value_or(QByteArray()));
        if (range.first != requestedFrom_) {
            return Refuse(QStringLiteral("status 206 for the range from byte %1, not from %2 as asked")
                              .arg(range.first)
                              .arg(requestedFrom_));
        }
        if (range.total != run.PatchLength) {
            return Refuse(QStringLiteral("status 206 with a Content-Range total of %1, not the package's %2 bytes")
                              .arg(range.total)
                              .arg(run.PatchLength));
        }
        append = true;
    } else if (status == 200) {
        // The whole package follows: whatever the file held goes.
        run.PatchReceived = 0;
    } else {
        return Refuse(QStringLiteral("status line \"%1\"").arg(QString::fromLatin1(lines.value(0))));
    }
    PartialFileLook refused;
    fd_ = OpenPartialFile(run.PatchFile, append, &refused);
    if (fd_ < 0) return NotStored(refused.reason, refused.words, refused.where);
    // Noted as the updater's, so that the clean-up may remove it once it is
    // old; a package the note misses only stays.
    if (const QString error = NoteStored(fd_, run.PatchFile, run.PatchLength); !error.isEmpty()) {
        UpdateLog(QStringLiteral("DataArrival"), QStringLiteral("cannot note the package %1: %2").arg(run.PatchFile, error));
    }
    return kMore;
}

int PatchTransfer::WriteBody(const QByteArray& body) {
    UpdateState& run = UpdateRun();
    const qint64 room = qint64{run.PatchLength} - run.PatchReceived;
    const qint64 taken = std::min<qint64>(body.size(), room);
    if (taken > 0) {
        // Written past the file's own buffer, so that a full disk says so.
        QString reason;
        QString words;
        if (!WriteAll(fd_, body.constData(), taken, reason, &words)) {
            return NotStored(QStringLiteral("cannot write %1: %2").arg(run.PatchFile, reason), words, run.PatchFile);
        }
        run.PatchReceived += static_cast<int32_t>(taken);
    }
    if (run.PatchReceived < run.PatchLength || run.PatchLength <= 0) return kMore;
    CloseFile();
    run.PatchReceived = 0;
    run.PatchState = UpdateState::kPatchIdle;
    return kComplete;
}

int PatchTransfer::Refuse(const QString& reason) {
    CloseFile();
    awaitHeader_ = false;
    header_.clear();
    refusal_ = reason;
    words_ = reason;
    return kRefused;
}

int PatchTransfer::NotStored(const QString& reason, const QString& words, const QString& where) {
    Refuse(reason);
    words_ = words;
    where_ = where;
    return kNotStored;
}

void PatchTransfer::CloseFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

QString HostOfUrl(const QString& url) {
    const QString scheme = QStringLiteral("http://");
    const QString rest = url.startsWith(scheme) ? url.mid(scheme.size()) : url;
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    return slash < 0 ? rest : rest.left(slash);
}

HostAndPort ConnectTarget(const QString& hostPart) {
    const qsizetype colon = hostPart.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) return {hostPart, 80};
    bool ok = false;
    const int port = hostPart.mid(colon + 1).toInt(&ok);
    if (!ok || port < 1 || port > 65535) return {hostPart, 80};
    return {hostPart.left(colon), port};
}

}  // namespace launcher
