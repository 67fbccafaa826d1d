// The package host reads requests as a standard server does, so a request
// that a real server refuses is refused here too.
#include "testkit/common/TestApplication.h"
#include "testkit/update/PatchHost.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace testkit {
namespace {

class PatchHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        host_.PutPackage(QStringLiteral("p.exe"), "0123456789");
        ASSERT_TRUE(host_.Listen());
    }
    // Sends `request` and returns the whole answer once the host closed.
    QByteArray Ask(const QByteArray& request) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, host_.Port());
        QByteArray answer;
        QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        bool closed = false;
        QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
        const QDeadlineTimer deadline(10000);
        while (!closed && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        answer += socket.readAll();
        return answer;
    }

    PatchHost host_;
};

TEST_F(PatchHostTest, HeaderLinesAreReadAsAStandardServerReadsThem) {
    const QByteArray url = "GET http://127.0.0.1:" + QByteArray::number(host_.Port()) + "/patch/p.exe HTTP/1.1\r\n";
    const QByteArray tail = "connection: close\r\n\r\n";
    const struct {
        const char* name;
        QByteArray request;
        QByteArray status;
    } cases[] = {
        {"the updater's request", url + "Host:127.0.0.1\r\nAccept: */*\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n" + tail,
         "HTTP/1.1 200 OK\r\n"},
        {"a range line in lower case", url + "Host:127.0.0.1\r\nrange: bytes=4-\r\n" + tail, "HTTP/1.1 206 Partial Content\r\n"},
        {"origin form", "GET /patch/p.exe HTTP/1.1\r\nHost: a\r\n\r\n", "HTTP/1.1 200 OK\r\n"},
        {"a blank inside a header name", url + "Host:127.0.0.1\r\ncache Control: no-cache\r\n" + tail,
         "HTTP/1.1 400 Bad Request\r\n"},
        {"a blank before the colon", url + "Host :127.0.0.1\r\n" + tail, "HTTP/1.1 400 Bad Request\r\n"},
        {"a control character in a name", url + "Host:127.0.0.1\r\nX\x01Y: 1\r\n" + tail, "HTTP/1.1 400 Bad Request\r\n"},
        {"a control character in a value", url + "Host:127.0.0.1\r\nX: a\x7f\r\n" + tail, "HTTP/1.1 400 Bad Request\r\n"},
        {"a line without a colon", url + "Host:127.0.0.1\r\nno colon\r\n" + tail, "HTTP/1.1 400 Bad Request\r\n"},
        {"a folded line", url + "Host:127.0.0.1\r\nX: a\r\n  b\r\n" + tail, "HTTP/1.1 400 Bad Request\r\n"},
        {"HTTP/1.1 without Host", url + tail, "HTTP/1.1 400 Bad Request\r\n"},
        {"a request line of two parts", "GET /patch/p.exe\r\nHost: a\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray answer = Ask(c.request);
        EXPECT_TRUE(answer.startsWith(c.status)) << answer.left(80).toStdString();
    }
    EXPECT_EQ(host_.Requests().size(), std::size(cases));
}

}  // namespace
}  // namespace testkit
