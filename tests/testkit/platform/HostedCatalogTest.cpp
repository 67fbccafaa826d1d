// The catalogue as a stand-in on ports of its own serves it: its links name
// the port its web host took, the updater's sources give the files the list
// vouches for, and the match list offers the sign-up that the advertisement
// and the help page send a new user to.
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/RoomRows.h"
#include "client/catalog/cls_room.h"
#include "client/net/MessageCatalog.h"
#include "client/net/MessageTables.h"
#include "client/ui/cls_ListItem.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"
#include "testkit/common/TestApplication.h"
#include "testkit/net/EventWait.h"
#include "testkit/platform/HostedCatalog.h"
#include "testkit/platform/StandInPlatform.h"
#include "testkit/update/UpdateService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <memory>

namespace {

class HostedCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TestApplication();
        korvath::RegisterMessageTables(tables_);
        testkit::PlatformOptions options;
        options.ports = {0, 0, 0, 0};
        options.webPort = 0;
        ASSERT_TRUE(platform_.Start(options, out_)) << report_.toStdString();
        ASSERT_NE(web_.Port(), 8080);
    }
    void TearDown() override {
        korvath::Catalog() = {};
        platform::SetProgramFolder(QString());
    }

    // The body of a GET of `url`; empty when it fails.
    QByteArray Get(const QString& url) {
        std::unique_ptr<QNetworkReply> reply(net_.get(QNetworkRequest(QUrl(url))));
        if (!testkit::WaitUntil([&] { return reply->isFinished(); }, 10000)) return {};
        return reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    }
    QString Served(const QString& name) { return platform::FromGbk(Get(web_.BaseUrl() + name)); }

    korvath::MessageTables tables_;
    QString report_;
    QTextStream out_{&report_};
    testkit::PlatformLinks links_{tables_};
    testkit::UpdateService web_;
    testkit::StandInPlatform platform_{links_, web_};
    QNetworkAccessManager net_;
};

// Every link of the served catalogue to the platform's own host names the
// port it took; the list's sources give each game file with the digest the
// list names, as the updater checks it.
TEST_F(HostedCatalogTest, TheLinksNameThePortTheWebHostTook) {
    const QString own = QStringLiteral("http://") + web_.WebHostName() + QLatin1Char('/');
    const QString list = Served(QStringLiteral("gamelist.xml"));
    static const QRegularExpression game(QStringLiteral("<g(\\d+) [^>]*\\bm=\"([0-9a-f]+)\">\\s*<d1 a=\"([^\"]*)\""));
    int games = 0;
    for (auto it = game.globalMatch(list); it.hasNext(); ++games) {
        const QRegularExpressionMatch m = it.next();
        SCOPED_TRACE(m.captured(0).toStdString());
        EXPECT_TRUE(m.captured(3).startsWith(own));
        const QByteArray file = Get(m.captured(3) + QStringLiteral("g%1/%1.xml").arg(m.captured(1)));
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex(), m.captured(2).toLatin1());
    }
    EXPECT_EQ(games, 4);

    const QString rooms = Served(QStringLiteral("g1/1.xml"));
    static const QRegularExpression link(QStringLiteral("\"(http://127\\.0\\.0\\.1[:/][^\"]*)\""));
    int links = 0;
    for (auto it = link.globalMatch(rooms); it.hasNext(); ++links)
        EXPECT_TRUE(it.next().captured(1).startsWith(own));
    EXPECT_EQ(links, 5) << "three maps and two sign-up links";
}

// The match list, as the client builds it from the catalogue the updater
// brings: the league's qualifier, which the advertisement names, offers
// "报名", and the link opens the sign-up page with its field.
TEST_F(HostedCatalogTest, TheLeaguesQualifierOffersTheSignUpPage) {
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    for (const QString& name : {QStringLiteral("gamelist.xml"), QStringLiteral("g1/1.xml")}) {
        ASSERT_TRUE(QDir(program.path()).mkpath(QFileInfo(program.filePath(name)).path()));
        QFile file(program.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Get(web_.BaseUrl() + name));
    }
    platform::SetProgramFolder(program.path());
    korvath::Catalog() = {};
    korvath::Init_Game_Info();
    const korvath::GameInfo* war3 = korvath::Catalog().GameList.at(1);
    ASSERT_NE(war3, nullptr);

    // A match room with sub-rooms lists its sub-rooms.
    QMap<QString, QString> signUps;  // room name -> its sign-up cell
    QString page;
    const auto row = [&](const korvath::RoomRef& room) {
        korvath::cls_ListItem item;
        for (int cell = 0; cell < 9; ++cell) item.AddColumnItem(std::make_shared<korvath::cls_Item>());
        korvath::FillRoomRowCells(item, *room);
        signUps.insert(room->roomName, item.SubItem(3)->text);
        if (!room->signWeb.isEmpty()) page = room->signWeb;
    };
    for (const korvath::RoomRef& room : war3->shown.at(3)->rooms) {
        if (room && room->subnum >= 1) room->ForEachSubRoom(row);
        else if (room) row(room);
    }
    EXPECT_EQ(signUps.value(QStringLiteral("联赛海选")), QStringLiteral("报名")) << signUps.keys().join(' ').toStdString();
    EXPECT_EQ(signUps.values().count(QStringLiteral("报名")), 1);
    const QString shown = QString::fromUtf8(Get(page));
    EXPECT_TRUE(shown.contains(QStringLiteral("<title>比赛报名</title>")));
    for (const char* field : {"team", "m1", "m2", "m3", "m4", "m5"})
        EXPECT_TRUE(shown.contains(QStringLiteral("<input name=\"%1\"").arg(QLatin1String(field))))
            << "the page asks for the team's name and five members: " << field;

    // A sign-up is answered: with every name it took, or with what it lacks.
    const QString sign = page + (page.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?")) +
                         QStringLiteral("team=%E6%9A%97%E5%A4%9C+%3Cb%3E&m1=%E5%B0%8F%E6%98%8E&m2=b&m3=c%2Bd&m4=e");
    const QString lacking = QString::fromUtf8(Get(sign));
    EXPECT_TRUE(lacking.contains(QStringLiteral("请填写战队名称和全部五名队员后再报名。")));
    EXPECT_TRUE(lacking.contains(QStringLiteral("<input name=\"m3\" value=\"c+d\">"))) << "what was filled in stays";
    const QString signedUp = QString::fromUtf8(Get(sign + QStringLiteral("&m5=f")));
    EXPECT_TRUE(signedUp.contains(QStringLiteral("报名成功！战队“暗夜 &lt;b&gt;”已报名周末联赛。")))
        << signedUp.toStdString();
    EXPECT_TRUE(signedUp.contains(QStringLiteral("队员：小明、b、c+d、e、f")));
}

// Only what names the sample's own host changes, and the list's digest
// follows only the files that did.
TEST(HostedCatalog, RewritesTheSampleHostAndFollowsTheDigestsOfWhatChanged) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(folder.filePath(name)).path());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QByteArray one = "<root><r1 bm=\"http://127.0.0.1:8080/s.html\" x=\"http://127.0.0.1:80/y\"/></root>";
    const QByteArray two = "<root/>";
    write(QStringLiteral("g1/1.xml"), one);
    write(QStringLiteral("g2/2.xml"), two);
    write(QStringLiteral("gamelist.xml"), "<root><game n=\"2\"/><g1 id=\"1\" m=\"aa\"><d1 a=\"http://127.0.0.1:8080/gamemanage/log/\"/></g1>"
                                          "<g2 id=\"2\" m=\"bb\"><d1 a=\"http://other:8080/\"/></g2></root>");
    const auto same = testkit::HostedCatalog(folder.path(), QString::fromLatin1(testkit::kSampleWebHost));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->value(QStringLiteral("g1/1.xml")), one);
    EXPECT_TRUE(same->value(QStringLiteral("gamelist.xml")).contains("m=\"aa\"")) << "nothing changed";

    const auto hosted = testkit::HostedCatalog(folder.path(), QStringLiteral("127.0.0.1:41234"));
    ASSERT_TRUE(hosted);
    const QByteArray file = hosted->value(QStringLiteral("g1/1.xml"));
    EXPECT_EQ(file, "<root><r1 bm=\"http://127.0.0.1:41234/s.html\" x=\"http://127.0.0.1:80/y\"/></root>");
    const QByteArray list = hosted->value(QStringLiteral("gamelist.xml"));
    EXPECT_TRUE(list.contains("<g1 id=\"1\" m=\"" + QCryptographicHash::hash(file, QCryptographicHash::Md5).toHex() +
                              "\"><d1 a=\"http://127.0.0.1:41234/gamemanage/log/\"/>"))
        << list.constData();
    EXPECT_TRUE(list.contains("<g2 id=\"2\" m=\"bb\"><d1 a=\"http://other:8080/\"/>")) << "unchanged, not recomputed";
    EXPECT_EQ(hosted->value(QStringLiteral("g2/2.xml")), two);
}

}  // namespace
