#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace launcher::test {

// A stock nginx on 127.0.0.1 for one test: its configuration, document root,
// logs, pid file and temporary folders all live in a folder of its own, and it
// runs as one foreground process (no master, no workers, no user switch, so
// it serves the test's files as root too) that ends with the object. Never
// the system's service.
class NginxServer {
public:
    ~NginxServer();

    // The nginx program, or empty when none is installed.
    static QString Program();

    // Starts nginx on a free port with `locations` (nginx directives) inside
    // its server block and `http` inside its http block; false, with the
    // error log in `error`, when it does not come up.
    bool Start(const QByteArray& http, const QByteArray& locations, QString* error);
    void Stop();

    quint16 Port() const { return port_; }
    // Where the served files go.
    QString Root() const { return folder_.path() + QStringLiteral("/www"); }
    // The access log: one line per request, "<status> \"<request line>\" \"<range header>\"".
    QByteArray AccessLog() const;
    // Writes `bytes` as `relative` below the document root, making its folders.
    void Put(const QString& relative, const QByteArray& bytes) const;

private:
    bool StartOn(quint16 port, const QByteArray& http, const QByteArray& locations);

    QTemporaryDir folder_;
    QProcess process_;
    quint16 port_ = 0;
};

}  // namespace launcher::test
