#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QUrl>

namespace testkit {

// An HTTP host that misbehaves on purpose, for the failure paths of
// downloads:
// - "/slow?size=N&piece=P&delay=D": announces N bytes and sends them P at a
//   time, D ms apart;
// - "/drop?size=N&sent=S": announces N bytes, sends S of them and closes.
// Bodies are Body(N).
class FaultyHttpHost : public QObject {
    Q_OBJECT

public:
    bool Listen();
    QUrl SlowUrl(int size, int piece, int delayMs) const;
    QUrl DropUrl(int size, int sent) const;
    static QByteArray Body(int size);

private:
    void Serve(QTcpSocket* socket);

    QTcpServer server_;
};

}  // namespace testkit
