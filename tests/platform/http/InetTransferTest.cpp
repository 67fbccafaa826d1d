#include "platform/http/InetTransfer.h"
#include "testkit/web/FaultyHttpHost.h"
#include "testkit/web/WebHost.h"

#include "testkit/common/TestApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {


class Transfer : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TestApplication();
        ASSERT_TRUE(host_.Listen());
        ASSERT_TRUE(faulty_.Listen());
        QObject::connect(&transfer_, &platform::InetTransfer::StateChanged, [this](int state) { states_ << state; });
    }
    // Runs events until a state arrives or five seconds pass.
    void WaitForState() {
        QElapsedTimer timer;
        timer.start();
        while (states_.isEmpty() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QByteArray Body() {
        QByteArray body;
        for (QByteArray chunk; !(chunk = transfer_.GetChunk(1000)).isEmpty();) body += chunk;
        return body;
    }

    testkit::WebHost host_;
    testkit::FaultyHttpHost faulty_;
    QNetworkAccessManager manager_;
    platform::InetTransfer transfer_{&manager_};
    QList<int> states_;
};

TEST_F(Transfer, GetCompletesWithStatusLineHeadersAndBody) {
    host_.AddFile(QStringLiteral("/a.bin"), QByteArray(2500, 'x'));
    transfer_.Execute(host_.Url(QStringLiteral("/a.bin")).toString(), QStringLiteral("GET"));
    WaitForState();
    EXPECT_EQ(states_, QList<int>{12});
    EXPECT_TRUE(transfer_.GetHeader().startsWith(QStringLiteral("HTTP/1.1 200 OK\r\n"))) << transfer_.GetHeader().toStdString();
    EXPECT_TRUE(transfer_.GetHeader().contains(QStringLiteral("Content-Length: 2500\r\n"), Qt::CaseInsensitive));
    EXPECT_EQ(Body(), QByteArray(2500, 'x'));
}

TEST_F(Transfer, ErrorStatusesAreWholeResponses) {
    for (const char* path : {"/missing", "/status/500"}) {
        states_.clear();
        transfer_.Execute(host_.Url(QString::fromLatin1(path)).toString(), QStringLiteral("GET"));
        WaitForState();
        EXPECT_EQ(states_, QList<int>{12}) << path;
    }
    EXPECT_EQ(transfer_.StatusCode(), 500);
    EXPECT_TRUE(transfer_.GetHeader().startsWith(QStringLiteral("HTTP/1.1 500 ")));
}

TEST_F(Transfer, HeadAsksForHeadersOnly) {
    host_.AddFile(QStringLiteral("/h"), QByteArray(100, 'h'));
    transfer_.Execute(host_.Url(QStringLiteral("/h")).toString(), QStringLiteral("HEAD"));
    WaitForState();
    EXPECT_EQ(states_, QList<int>{12});
    EXPECT_EQ(Body(), QByteArray());
    EXPECT_EQ(host_.Hits(QStringLiteral("/h")), 1);
}

TEST_F(Transfer, FailuresReportStateEleven) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString urls[] = {QStringLiteral("http://127.0.0.1:%1/x").arg(port), faulty_.DropUrl(5000, 1000).toString(),
                            QStringLiteral("ftp://127.0.0.1/x"), QString()};
    for (const QString& url : urls) {
        states_.clear();
        transfer_.Execute(url, QStringLiteral("GET"));
        WaitForState();
        EXPECT_EQ(states_, QList<int>{11}) << url.toStdString();
        EXPECT_FALSE(transfer_.ErrorText().isEmpty());
    }
    states_.clear();
    transfer_.Execute(host_.Url(QStringLiteral("/x")).toString(), QStringLiteral("POST"));
    WaitForState();
    EXPECT_EQ(states_, QList<int>{11});
}

TEST_F(Transfer, ABodyOverItsLimitFails) {
    host_.AddFile(QStringLiteral("/a.bin"), QByteArray(2500, 'x'));
    const struct {
        QString url;
        qint64 maxBody;
        int state;
    } cases[] = {
        {host_.Url(QStringLiteral("/a.bin")).toString(), 2500, 12},
        {host_.Url(QStringLiteral("/a.bin")).toString(), 2499, 11},
        {host_.Url(QStringLiteral("/a.bin")).toString(), 0, 11},
        // Announced longer, sent slowly: refused before the body is all there.
        {faulty_.SlowUrl(4000, 100, 20).toString(), 1000, 11},
    };
    for (const auto& c : cases) {
        states_.clear();
        transfer_.Execute(c.url, QStringLiteral("GET"), c.maxBody);
        WaitForState();
        EXPECT_EQ(states_, QList<int>{c.state}) << c.url.toStdString() << " " << c.maxBody;
        if (c.state == 11) {
            EXPECT_EQ(transfer_.ErrorText(), QStringLiteral("the reply is over %1 bytes").arg(c.maxBody));
        }
    }
}

TEST_F(Transfer, CancelReportsNothing) {
    transfer_.Execute(faulty_.SlowUrl(4000, 100, 20).toString(), QStringLiteral("GET"));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    transfer_.Cancel();
    transfer_.Execute(QStringLiteral("bad"), QStringLiteral("GET"));
    transfer_.Cancel();
    EXPECT_TRUE(states_.isEmpty());
    // A cancelled request could only report before a later one completes:
    // the later one's result must be the only state.
    host_.AddFile(QStringLiteral("/after"), "a");
    transfer_.Execute(host_.Url(QStringLiteral("/after")).toString(), QStringLiteral("GET"));
    WaitForState();
    EXPECT_EQ(states_, QList<int>{12});
    EXPECT_EQ(Body(), QByteArray("a"));
}

}  // namespace
