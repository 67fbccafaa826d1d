#include "testkit/display/VirtualDisplay.h"

#include "testkit/display/ChildOfThisProcess.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

namespace testkit {
namespace {

QString Program() { return QStandardPaths::findExecutable(QStringLiteral("Xvfb")); }

}  // namespace

VirtualDisplay::~VirtualDisplay() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(10000)) server_.kill();
    server_.waitForFinished(10000);
}

bool VirtualDisplay::Available() { return !Program().isEmpty(); }

QString VirtualDisplay::Start(const QString& screen, int withinMs) {
    const QString xvfb = Program();
    if (xvfb.isEmpty()) return QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs it)");
    EndWithThisProcess(server_);
    // The server picks a free display and writes its number once it takes
    // connections.
    server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    const QDeadlineTimer deadline(withinMs);
    QByteArray number;
    while (!number.endsWith('\n') && !deadline.hasExpired() && server_.state() != QProcess::NotRunning) {
        server_.waitForReadyRead(200);
        number += server_.readAllStandardOutput();
    }
    if (!number.endsWith('\n')) return QStringLiteral("Xvfb named no display:\n") + Log();
    name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return {};
}

QString VirtualDisplay::Log() {
    log_ += QString::fromLocal8Bit(server_.readAllStandardError());
    return log_;
}

}  // namespace testkit
