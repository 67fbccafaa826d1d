#include "testkit/web/SampleMaps.h"

#include "testkit/web/FaultyHttpHost.h"
#include "testkit/web/WebHost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHttpServerResponder>
#include <QTcpServer>

namespace testkit {

SampleMaps::SampleMaps(WebHost& web, FaultyHttpHost& faulty) : web_(web), faulty_(faulty) {}

QByteArray SampleMaps::Bytes(int size) { return FaultyHttpHost::Body(size); }

QString SampleMaps::Md5(int size) {
    return QString::fromLatin1(QCryptographicHash::hash(Bytes(size), QCryptographicHash::Md5).toHex());
}

void SampleMaps::MakeWar3Maps(const QString& war3Folder, const QString& stale, int staleSize, const QString& deep,
                              int deepSize) {
    const QString maps = war3Folder + QStringLiteral("/Maps/");
    const auto write = [](const QString& folder, const QString& name, int size) {
        QDir().mkpath(folder);
        QFile file(folder + name);
        if (file.open(QIODevice::WriteOnly)) file.write(Bytes(size));
    };
    write(maps, stale, staleSize);
    write(maps + QStringLiteral("Scenario/Custom/Old/"), deep, deepSize);
}

void SampleMaps::Add(const QString& name, int size) {
    maps_.insert(name, Entry{size});
    Serve(name);
}

void SampleMaps::SetFault(const QString& name, Fault fault, int a, int b) {
    Entry& entry = maps_[name];
    entry.fault = fault;
    entry.a = a;
    entry.b = b;
    Serve(name);
}

void SampleMaps::Serve(const QString& name) {
    const Entry entry = maps_.value(name);
    const QString path = QStringLiteral("/maps/") + name;
    web_.SetPage(path, [entry](const QHttpServerRequest&, QHttpServerResponder&& responder) {
        switch (entry.fault) {
            case Fault::NotFound:
                responder.write(QHttpServerResponder::StatusCode::NotFound);
                return;
            case Fault::WrongBytes: {
                QByteArray bytes = Bytes(entry.size);
                if (!bytes.isEmpty()) bytes[0] = static_cast<char>(bytes.at(0) ^ 0x5A);
                responder.write(bytes, "application/octet-stream");
                return;
            }
            case Fault::Longer:
                responder.write(Bytes(entry.size + entry.a), "application/octet-stream");
                return;
            default:
                responder.write(Bytes(entry.size), "application/octet-stream");
                return;
        }
    });
}

QString SampleMaps::Url(const QString& name) const {
    const Entry entry = maps_.value(name);
    switch (entry.fault) {
        case Fault::Cut:
            return faulty_.DropUrl(entry.size, entry.a).toString();
        case Fault::Slow:
            return faulty_.SlowUrl(entry.size, entry.a, entry.b).toString();
        case Fault::Refused: {
            // A port that was free a moment ago and has no listener now.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            const quint16 port = probe.serverPort();
            probe.close();
            return QStringLiteral("http://127.0.0.1:%1/maps/%2").arg(port).arg(name);
        }
        default:
            return web_.Url(QStringLiteral("/maps/") + name).toString();
    }
}

int SampleMaps::Hits(const QString& name) const { return web_.Hits(QStringLiteral("/maps/") + name); }

}  // namespace testkit
