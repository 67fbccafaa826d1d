#include "testkit/web/WebLogFiles.h"

#include "client/support/fileDownload.h"
#include "platform/text/Gbk.h"
#include "testkit/common/TestApplication.h"
#include "testkit/web/WebHost.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace testkit {
namespace {

using Kind = WebLogFiles::Kind;

const QString kData = qEnvironmentVariable("KORVATH_TEST_DATA") + QStringLiteral("/web");

// 2026-12-13 10:00:00 in UTC+8.
constexpr int64_t kMorning = 1797127200;

TEST(WebLogTimes, TokensResolveAgainstTheClock) {
    const int64_t lateEvening = kMorning + 13 * 3600 + 10 * 60;  // 23:10
    const struct {
        QString text;
        int64_t now;
        int64_t value;
    } cases[] = {
        {QStringLiteral("{now}"), kMorning, kMorning},
        {QStringLiteral("{now+90000}"), kMorning, kMorning + 90000},
        {QStringLiteral("{now-3600}"), kMorning, kMorning - 3600},
        {QStringLiteral("{later-today}"), kMorning, kMorning + 13 * 3600 + 30 * 60},
        // Too late for a begin more than two hours ahead today.
        {QStringLiteral("{later-today}"), lateEvening, lateEvening + 1800},
        {QStringLiteral("{day+1 20:30}"), kMorning, kMorning + 86400 + 10 * 3600 + 30 * 60},
        {QStringLiteral("{day+4 20:30}"), lateEvening, kMorning + 4 * 86400 + 10 * 3600 + 30 * 60},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WebLogFiles::ResolveTimes(QStringLiteral("st=\"") + c.text + QStringLiteral("\" x"), c.now),
                  QStringLiteral("st=\"%1\" x").arg(c.value))
            << c.text.toStdString();
    }
    EXPECT_EQ(WebLogFiles::ResolveTimes(QStringLiteral("{then} {now+x}"), kMorning), QStringLiteral("{then} {now+x}"));
}

class WebLogFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(host_.Listen());
        QObject::connect(&down_, &korvath::fileDownload::DataArrive,
                         [this](qint16 state, const QString&, qint32, const QString& text, const QByteArray&) {
                             states_ << state;
                             texts_ << text;
                         });
    }
    // The client's request for a file, and its outcome.
    void Fetch(Kind kind, int game) {
        states_.clear();
        texts_.clear();
        const QString path = QStringLiteral("/battle/dotamanage/weblog/%1/g%2.xml")
                                 .arg(kind == Kind::Online ? QStringLiteral("online") : QStringLiteral("act"))
                                 .arg(game);
        down_.Execute(host_.Url(path).toString(), 2, QStringLiteral("x_%1").arg(game));
        QElapsedTimer timer;
        timer.start();
        while (states_.isEmpty() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    WebHost host_;
    korvath::fileDownload down_;
    QList<qint16> states_;
    QStringList texts_;
};

TEST_F(WebLogFilesTest, FilesAreMadeAtEachRequestInGbk) {
    int64_t now = kMorning;
    WebLogFiles files(host_, kData, [&now] { return now; });
    files.SetCount(1, 7, 1234);
    files.SetCount(1, 99, 5);
    Fetch(Kind::Online, 1);
    ASSERT_EQ(states_, QList<qint16>{12});
    EXPECT_TRUE(texts_[0].startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>")));
    EXPECT_TRUE(texts_[0].contains(QStringLiteral("<g id=\"1\">\n    <r id=\"1\" n=\"94\"/>")));
    EXPECT_TRUE(texts_[0].contains(QStringLiteral("<r id=\"7\" n=\"1234\"/>\n    <r id=\"8\" n=\"57\"/>\n    <r id=\"99\" n=\"5\"/>")));
    EXPECT_EQ(files.Count(1, 12), 38);

    Fetch(Kind::Act, 1);
    ASSERT_EQ(states_, QList<qint16>{12});
    EXPECT_TRUE(texts_[0].contains(QStringLiteral("na=\"周末联赛\" st=\"%1\"").arg(kMorning - 3600)));
    EXPECT_FALSE(texts_[0].contains(QLatin1Char('{')));
    // The clock moves on: the next request has the new times.
    now += 60;
    Fetch(Kind::Act, 1);
    EXPECT_TRUE(texts_[0].contains(QStringLiteral("st=\"%1\"").arg(kMorning + 60 - 3600)));
    EXPECT_EQ(files.File(Kind::Act, 1), platform::ToGbk(texts_[0]));
    // A game without sample files has none.
    Fetch(Kind::Online, 2);
    ASSERT_EQ(states_, QList<qint16>{12});
    EXPECT_TRUE(texts_[0].isEmpty());
    EXPECT_EQ(host_.Hits(QStringLiteral("/battle/dotamanage/weblog/online/g1.xml")), 1);
}

TEST_F(WebLogFilesTest, FaultsOnDemand) {
    WebLogFiles files(host_, kData);
    const QString whole = platform::FromGbk(files.File(Kind::Online, 1));
    const struct {
        WebLogFault fault;
        qint16 state;
        QString text;
    } cases[] = {
        {WebLogFault::NotFound, 12, QString()},
        {WebLogFault::ServerError, 12, QString()},
        {WebLogFault::NotXml, 12, QStringLiteral("<html>busy, try later")},
        {WebLogFault::OtherGame, 12, QString(whole).replace(QStringLiteral("<g id=\"1\""), QStringLiteral("<g id=\"2\""))},
        {WebLogFault::Cut, 12, whole.left(platform::ToGbk(whole).size() / 2)},
        {WebLogFault::Refused, 11, QString()},
        {WebLogFault::Slow, 12, whole},
        {WebLogFault::None, 12, whole},
    };
    for (const auto& c : cases) {
        files.SetFault(Kind::Online, c.fault);
        Fetch(Kind::Online, 1);
        ASSERT_EQ(states_.size(), 1) << static_cast<int>(c.fault);
        EXPECT_EQ(states_[0], c.state) << static_cast<int>(c.fault);
        EXPECT_EQ(texts_[0], c.text) << static_cast<int>(c.fault);
    }
    // The activity file keeps its own switch.
    files.SetFault(Kind::Online, WebLogFault::NotFound);
    Fetch(Kind::Act, 1);
    EXPECT_TRUE(texts_[0].contains(QStringLiteral("周末联赛")));
}

}  // namespace
}  // namespace testkit
