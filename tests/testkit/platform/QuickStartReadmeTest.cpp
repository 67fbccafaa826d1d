// The README's quick start states numbers and names of the sample world: each
// is read back from the data the stand-in platform serves (and the skin the
// build paints), so that the text cannot drift from what a new user meets.
#include "testkit/accounts/SampleAccounts.h"
#include "testkit/chat/ChatServer.h"
#include "testkit/net/PlatformLinks.h"
#include "testkit/ping/PingEcho.h"
#include "testkit/platform/StandInPlatform.h"
#include "testkit/room/SampleRoom.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

namespace testkit {
namespace {

QString ReadText(const char* path) {
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll());
}

// The README with its line breaks and runs of blanks made one blank, so that
// a sentence reads the same wherever it was wrapped.
QString Readme() { return ReadText(KORVATH_README).simplified(); }

// The texts the skin paints on `picture` as titles, in their order.
QStringList PaintedTitles(const QString& picture) {
    QStringList titles;
    for (const QString& line : ReadText(KORVATH_SKIN_PLACEMENTS).split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.size() >= 8 && words[0] == picture && words[1] == QLatin1String("title"))
            titles << words.mid(7).join(QLatin1Char(' '));
    }
    return titles;
}

// Every match of `pattern` in the README, as the list of its captures.
QList<QStringList> Mentions(const QString& readme, const QString& pattern) {
    QList<QStringList> found;
    for (auto it = QRegularExpression(pattern).globalMatch(readme); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        found << m.capturedTexts().mid(1);
    }
    return found;
}

std::string Show(const QList<QStringList>& mentions) {
    QStringList shown;
    for (const QStringList& m : mentions) shown << m.join(QLatin1Char('/'));
    return shown.join(QStringLiteral(", ")).toStdString();
}

TEST(QuickStartReadme, StatesTheSampleWorldAsTheDataHoldsIt) {
    const QString readme = Readme();
    ASSERT_FALSE(readme.isEmpty());

    int listed = 0;
    QStringList unlisted;
    for (const SampleHost& host : SampleRoom(0).hosts) {
        // State 3 is the one a room does not list.
        if (host.state == 3) unlisted << host.hostName;
        else ++listed;
    }
    const QStringList pathWindow = PaintedTitles(QStringLiteral("setpath\\setpath.gif"));
    ASSERT_EQ(pathWindow.size(), 2) << "the window's title and its lit tab";
    QStringList pairs;
    for (const SampleAccount& a : LoadSampleAccounts()) pairs << a.account + QLatin1Char('/') + a.password;
    const LinkPorts links;
    const PlatformOptions platform;

    // Each pattern's every mention must read as the data says, and there is one at least.
    const struct {
        const char* pattern;
        QStringList expected;  // one mention's captures
    } facts[] = {
        {R"re(the sample room's (\d+) listed hosts)re", {QString::number(listed)}},
        {R"re(hosts\.txt`; "([^"]+)" is not listed)re", {unlisted.join(QStringLiteral("\", \""))}},
        {R"re(its window "([^"]+)" opens on its tab "([^"]+)")re", pathWindow},
        {R"re(game server (?:\(port )?(\d+))re", {QString::number(links.game)}},
        {R"re(room server (\d+))re", {QString::number(links.room)}},
        {R"re(chat server (?:\(port )?(\d+))re", {QString::number(links.chat)}},
        {R"re(video server (\d+))re", {QString::number(links.video)}},
        {R"re(ping echo (\d+))re", {QString::number(PingEcho::Options{}.port)}},
        {R"re(update service on (\d+))re", {QString::number(platform.webPort)}},
        {R"re(beyond the (\d+) that one log-in reply carries)re", {QString::number(ChatServer::kMostFriends)}},
    };
    for (const auto& fact : facts) {
        const QList<QStringList> mentions = Mentions(readme, QString::fromUtf8(fact.pattern));
        EXPECT_FALSE(mentions.isEmpty()) << "the README no longer says " << fact.pattern;
        for (const QStringList& m : mentions)
            EXPECT_EQ(m, fact.expected) << fact.pattern << " reads " << Show(mentions);
    }

    // The sample accounts and their passwords, as listed and as the run command names one.
    const QList<QStringList> list = Mentions(readme, QStringLiteral(R"re(accounts\.txt` \(([^)]*)\))re"));
    ASSERT_EQ(list.size(), 1) << "the list of the sample accounts";
    QStringList listedPairs;
    for (const QStringList& m : Mentions(list.first().first(), QStringLiteral(R"re(`(\w+)`/`(\w+)`)re")))
        listedPairs << m.join(QLatin1Char('/'));
    EXPECT_EQ(QSet<QString>(listedPairs.begin(), listedPairs.end()), QSet<QString>(pairs.begin(), pairs.end()))
        << listedPairs.join(QStringLiteral(", ")).toStdString();
    const QList<QStringList> login = Mentions(readme, QStringLiteral(R"re(sample account `(\w+)` and the password `(\w+)`)re"));
    ASSERT_EQ(login.size(), 1);
    EXPECT_TRUE(pairs.contains(login.first().join(QLatin1Char('/')))) << Show(login);
}

}  // namespace
}  // namespace testkit
