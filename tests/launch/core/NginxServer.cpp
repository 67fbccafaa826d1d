/*
 * Runs a private nginx for a test out of a temporary folder. Start tries several free ports; for
 * each, StartOn writes a fresh configuration, launches the process and polls the port until it
 * accepts a connection. The port is recorded only after that, so it stays 0 whenever no start has
 * succeeded. Put and AccessLog work on files in the same folder, which outlives Stop and later
 * starts.
 */
#include "tests/launch/core/NginxServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace launcher::test {
namespace {

// A port nobody listens on right now.
quint16 FreePort() {
    QTcpServer probe;
    // Port 0 lets the system choose; the probe closes on return, freeing the number for nginx. A
    // failed listen gives 0, which StartOn refuses.
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Stopping here gives nginx its SIGTERM before QProcess's own destructor would kill it.
NginxServer::~NginxServer() { Stop(); }

QString NginxServer::Program() {
    QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (found.isEmpty()) {
        // The sbin folders are often absent from an ordinary user's PATH.
        found = QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                                                                         QStringLiteral("/sbin")});
    }
    return found;
}

bool NginxServer::Start(const QByteArray& http, const QByteArray& locations, QString* error) {
    // Another program may take the free port before nginx binds it: a few tries.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (StartOn(FreePort(), http, locations)) return true;
    }
    if (error) *error = QString::fromLocal8Bit(ReadAll(folder_.path() + QStringLiteral("/error.log")));
    return false;
}

bool NginxServer::StartOn(quint16 port, const QByteArray& http, const QByteArray& locations) {
    // QProcess cannot start again while running, and this also resets the port, so a failed start
    // leaves 0.
    Stop();
    if (port == 0 || !folder_.isValid()) return false;
    const QByteArray dir = QFile::encodeName(folder_.path());
    for (const char* sub : {"www", "temp/body", "temp/proxy", "temp/fastcgi", "temp/uwsgi", "temp/scgi"}) {
        QDir().mkpath(folder_.path() + QLatin1Char('/') + QLatin1String(sub));
    }
    // Both arguments are pasted in verbatim, so each directive needs its own semicolon or braces.
    const QByteArray config =
        "daemon off;\n"
        "master_process off;\n"
        "pid " + dir + "/nginx.pid;\n"
        "error_log " + dir + "/error.log info;\n"
        "events { worker_connections 64; }\n"
        "http {\n"
        "  log_format probe '$status \"$request\" \"$http_range\"';\n"
        "  access_log " + dir + "/access.log probe;\n"
        "  client_body_temp_path " + dir + "/temp/body;\n"
        "  proxy_temp_path " + dir + "/temp/proxy;\n"
        "  fastcgi_temp_path " + dir + "/temp/fastcgi;\n"
        "  uwsgi_temp_path " + dir + "/temp/uwsgi;\n"
        "  scgi_temp_path " + dir + "/temp/scgi;\n"
        "  default_type application/octet-stream;\n"
        "  gzip off;\n" +
        http +
        "  server {\n"
        "    listen 127.0.0.1:" + QByteArray::number(port) + ";\n"
        "    root " + dir + "/www;\n" +
        locations +
        "  }\n"
        "}\n";
    QFile file(folder_.path() + QStringLiteral("/nginx.conf"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(config) != config.size()) return false;
    // Closing flushes QFile's buffer; nginx could otherwise read a partial configuration.
    file.close();

    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(folder_.path() + QStringLiteral("/output.log"));
    process_.start(Program(), {QStringLiteral("-p"), folder_.path() + QLatin1Char('/'), QStringLiteral("-c"),
                               file.fileName(), QStringLiteral("-e"), folder_.path() + QStringLiteral("/error.log")});
    // Also the way out when Program() found nothing.
    if (!process_.waitForStarted(10000)) return false;
    // Up once it takes a connection; gone when it could not bind.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(200)) {
            port_ = port;
            return true;
        }
        // Paces the polling, since a refused connection returns at once, and lets QProcess notice
        // an exit without an event loop; otherwise state() could stay Running until the deadline.
        process_.waitForFinished(50);
    }
    Stop();
    return false;
}

void NginxServer::Stop() {
    if (process_.state() != QProcess::NotRunning) {
        // SIGTERM: nginx's fast shutdown.
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            // SIGKILL cannot be ignored; the second wait collects the ended process.
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    port_ = 0;
}

QByteArray NginxServer::AccessLog() const { return ReadAll(folder_.path() + QStringLiteral("/access.log")); }

void NginxServer::Put(const QString& relative, const QByteArray& bytes) const {
    const QString path = Root() + QLatin1Char('/') + relative;
    // Creates "www" as well, so files can be put in place before Start.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

}  // namespace launcher::test
