#include "testkit/display/VirtualDisplay.h"

#include "testkit/display/ChildOfThisProcess.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <unistd.h>

namespace testkit {
namespace {

// The numbers this process's displays take: from one of its own, away from
// the low numbers that desktops and servers asking for any free number take
// first, so that tests running side by side do not meet on one.
constexpr int kFirstNumber = 1000;
constexpr int kNumbers = 20000;
// Numbers tried where another server holds one already.
constexpr int kTries = 8;

QString Program() { return QStandardPaths::findExecutable(QStringLiteral("Xvfb")); }

int& Next() {
    static int next = kFirstNumber + static_cast<int>(::getpid() % kNumbers);
    return next;
}

}  // namespace

VirtualDisplay::~VirtualDisplay() {
    if (server_.state() == QProcess::NotRunning) return;
    server_.terminate();
    if (!server_.waitForFinished(10000)) server_.kill();
    server_.waitForFinished(10000);
}

bool VirtualDisplay::Available() { return !Program().isEmpty(); }

int VirtualDisplay::NextNumber() { return Next(); }

QString VirtualDisplay::Start(const QString& screen, int withinMs) {
    const QString xvfb = Program();
    if (xvfb.isEmpty()) return QStringLiteral("Xvfb is not installed (scripts/install-deps.sh installs it)");
    EndWithThisProcess(server_);
    const QDeadlineTimer deadline(withinMs);
    QString why;
    for (int tried = 0; tried < kTries && !deadline.hasExpired(); ++tried) {
        const int number = Next();
        Next() = kFirstNumber + (number + 1 - kFirstNumber) % kNumbers;
        why = StartOn(xvfb, number, screen, deadline);
        if (why.isEmpty()) return {};
    }
    return why;
}

QString VirtualDisplay::StartOn(const QString& xvfb, int number, const QString& screen, const QDeadlineTimer& deadline) {
    const QString name = QLatin1Char(':') + QString::number(number);
    // The server writes its number once it takes connections; it ends at
    // once where another server holds the number.
    server_.start(xvfb, {name, QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray written;
    while (!written.endsWith('\n') && !deadline.hasExpired() && server_.state() != QProcess::NotRunning) {
        server_.waitForReadyRead(200);
        written += server_.readAllStandardOutput();
    }
    if (written.endsWith('\n')) {
        name_ = name;
        return {};
    }
    const QString why = server_.state() == QProcess::NotRunning
                            ? QStringLiteral("Xvfb did not take display %1:\n").arg(name)
                            : QStringLiteral("Xvfb named no display within its time:\n");
    if (server_.state() != QProcess::NotRunning) {
        server_.kill();
        server_.waitForFinished(10000);
    }
    return why + Log();
}

QString VirtualDisplay::Log() {
    log_ += QString::fromLocal8Bit(server_.readAllStandardError());
    return log_;
}

}  // namespace testkit
