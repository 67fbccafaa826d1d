#include "testkit/web/SampleWeb.h"

#include "testkit/common/TestApplication.h"
#include "testkit/web/WebHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace testkit {
namespace {

struct Answer {
    int status = 0;
    QByteArray type;
    QByteArray body;
};

Answer Get(QNetworkAccessManager& network, const QUrl& url) {
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    QElapsedTimer waited;
    waited.start();
    while (!reply->isFinished() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
}

// The quick start runs one web host: every picture the help page shows is
// served, the partner's too.
TEST(SampleWeb, WithoutASecondHostEveryPictureOfTheHelpPageIsServed) {
    TestApplication();
    WebHost host;
    ASSERT_TRUE(host.Listen());
    ASSERT_TRUE(ServeSampleWeb(host, qEnvironmentVariable("KORVATH_TEST_DATA") + QStringLiteral("/web")));
    QNetworkAccessManager network;
    const Answer help = Get(network, host.Url(QStringLiteral("/battle/help/")));
    ASSERT_EQ(help.status, 200);
    static const QRegularExpression picture(QStringLiteral("<img [^>]*src=\"([^\"]+)\""));
    auto found = picture.globalMatch(QString::fromUtf8(help.body));
    int pictures = 0;
    while (found.hasNext()) {
        const QString source = found.next().captured(1);
        SCOPED_TRACE(source.toStdString());
        const Answer image = Get(network, host.Url(QStringLiteral("/battle/help/")).resolved(QUrl(source)));
        EXPECT_EQ(image.status, 200);
        EXPECT_TRUE(image.type.startsWith("image/"));
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

}  // namespace
}  // namespace testkit
