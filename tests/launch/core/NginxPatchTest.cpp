// The whole patch path against a stock nginx on loopback: the version reply,
// the catalogue, a package made by korvath-patchgen, a transfer cut halfway
// and resumed with a range request, and a package answered with 404 or 500.
#include "launch/core/Updater.h"
#include "tests/launch/core/NginxServer.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <QDirIterator>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace launcher::test {
namespace {

// The same name is used in the addresses under patch/ and broken/ and for the downloaded file in
// the program's patch folder.
const QString kPackage = QStringLiteral("p_1_0_2_7.exe");

// Passes connections on to a server, and cuts the first one once `cutAfter`
// bytes of the answer went back, as a network that drops a transfer does.
class CuttingRelay {
public:
    // Port 0 lets the system choose a free port, so Port() is meaningful only after this has
    // returned true.
    bool Listen(quint16 target, qint64 cutAfter) {
        target_ = target;
        cutAfter_ = cutAfter;
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection()) Relay(client);
        });
        return server_.listen(QHostAddress::LocalHost, 0);
    }
    quint16 Port() const { return server_.serverPort(); }

private:
    void Relay(QTcpSocket* client) {
        // Only connection number 0 is cut; a later one, such as the request for the rest, passes
        // whole.
        const bool cut = connections_++ == 0;
        // Being a child of the client, the upstream socket is deleted together with it.
        auto* upstream = new QTcpSocket(client);
        // Counts the answer's bytes on this connection, headers included. It is shared because the
        // lambda that adds to it runs long after this method has returned.
        auto passed = std::make_shared<qint64>(0);
        // The request waits in the client's buffer until the upstream connection stands.
        QObject::connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] {
            if (upstream->state() == QAbstractSocket::ConnectedState) upstream->write(client->readAll());
        });
        QObject::connect(upstream, &QTcpSocket::readyRead, client, [=, this] {
            QByteArray bytes = upstream->readAll();
            // With cutAfter_ at 100 and 90 bytes passed, a piece of 30 reaches the limit: its
            // first 10 bytes go on and the other 20 are dropped.
            if (cut && *passed + bytes.size() >= cutAfter_) {
                client->write(bytes.left(cutAfter_ - *passed));
                // disconnectFromHost still sends what was written before it closes, so the client
                // gets exactly cutAfter_ bytes. abort drops the server's side at once.
                client->disconnectFromHost();
                upstream->abort();
                return;
            }
            *passed += bytes.size();
            client->write(bytes);
        });
        // The end of the server's answer closes the client's side too, after the bytes still
        // waiting were sent.
        QObject::connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // Sends what the client wrote before the upstream connection stood. readyRead is not
        // emitted again for bytes already waiting, so without this an early request would never go
        // out.
        QObject::connect(upstream, &QTcpSocket::connected, [client, upstream] { upstream->write(client->readAll()); });
        upstream->connectToHost(QHostAddress::LocalHost, target_);
    }

    QTcpServer server_;
    quint16 target_ = 0;
    qint64 cutAfter_ = 0;
    int connections_ = 0;
};

// Runs a real Updater on the harness's program folder against nginx. A test chooses what the
// updater is offered by putting files under replies/, then calls RunOnce and compares the folder,
// the messages and nginx's log.
class NginxPatch : public UpdaterHarness {
protected:
    void SetUp() override {
        UpdaterHarness::SetUp();
        // The skip returns from SetUp before nginx is started, and the test's body is not run.
        if (NginxServer::Program().isEmpty()) GTEST_SKIP() << "nginx is not installed (scripts/install-deps.sh installs it)";
        // The version reply depends on the version asked about.
        const QByteArray http = "  map $arg_ver $reply { default none.xml; \"1.0.2.6\" offer.xml; }\n";
        const QByteArray locations =
            "    location = /gamemanage/log/version.php { try_files /replies/$reply =404; }\n"
            "    location /broken/ { return 500; }\n";
        QString error;
        ASSERT_TRUE(nginx_.Start(http, locations, &error)) << error.toStdString();
        Install();
    }

    // The path is given without a leading slash, as the address already ends in one.
    QString NginxUrl(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1/").arg(nginx_.Port()) + path; }
    UpdateConfig NginxConfig() const {
        UpdateConfig config;
        config.webHost = QStringLiteral("127.0.0.1:%1").arg(nginx_.Port());
        return config;
    }

    // One run of a fresh updater with its timer ticking, until it ends or
    // says something.
    FakeShell RunOnce() {
        // The order of these three matters: the ticker is destroyed first, so no tick reaches a
        // destroyed updater, and the shell outlives the updater that refers to it.
        FakeShell shell;
        Updater updater(shell, NginxConfig(), Services());
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { updater.PatchTimer(); });
        // Ticks come only while events are processed, so none reaches the updater before Init.
        ticker.start(20);
        // When Load returns false the run is over at once, and the shell is returned as Load left
        // it.
        if (updater.Load()) {
            updater.Init();
            RunUntil([&] { return updater.Ended() || !shell.messages.isEmpty(); });
        }
        return shell;
    }

    // Every file of the program folder but the patch folder, by its path.
    QHash<QString, QByteArray> Installed() const {
        QHash<QString, QByteArray> files;
        QDirIterator it(program_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = QDir(program_.path()).relativeFilePath(it.next());
            // Downloaded packages stay in the patch folder, so counting them would make a
            // comparison of before and after depend on the download itself.
            if (!relative.startsWith(QStringLiteral("patch/"))) files.insert(relative, Read(relative));
        }
        return files;
    }

    // Builds the package from `inputs` (entry name, bytes) with the
    // package generator.
    QByteArray Generate(const QList<QPair<QString, QByteArray>>& inputs, const QStringList& extra) {
        // The folder is deleted on return, which is why the package is handed back as bytes and
        // not as a path.
        QTemporaryDir work;
        QStringList arguments{work.path() + QStringLiteral("/package"), QStringLiteral("1.0.2.7")};
        arguments << extra;
        // Inputs are written under numbered names, as an entry name may hold a backslash or a
        // folder.
        for (int i = 0; i < inputs.size(); ++i) {
            const QString input = work.path() + QStringLiteral("/input%1").arg(i);
            QFile file(input);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(inputs[i].second);
            // Closing writes out the buffered bytes before the generator reads the file.
            file.close();
            // Each input is passed as entry name, "=", path, such as readme.txt=<folder>/input2.
            arguments << inputs[i].first + QLatin1Char('=') + input;
        }
        QProcess generator;
        generator.start(QStringLiteral(KORVATH_PATCHGEN), arguments);
        EXPECT_TRUE(generator.waitForFinished(60000));
        EXPECT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
        QFile package(work.path() + QStringLiteral("/package"));
        EXPECT_TRUE(package.open(QIODevice::ReadOnly));
        return package.readAll();
    }

    NginxServer nginx_;
};

TEST_F(NginxPatch, ServesTheWholeUpdateAndResumesACutTransferWhileErrorsChangeNothing) {
    // The catalogue comes first, as a current installation gets it.
    const QByteArray g1 = "<game id=\"1\"/>";
    const QByteArray list = GameListXml(1, {{1, g1, {NginxUrl(QStringLiteral("gamemanage/log/"))}}});
    nginx_.Put(QStringLiteral("gamemanage/log/gamelist.xml"), list);
    nginx_.Put(QStringLiteral("gamemanage/log/g1/1.xml"), g1);
    // The reply offers no package but carries the catalogue's MD5.
    const QByteArray nothing = testkit::UpdateService::VersionReply(0, Md5(list));
    nginx_.Put(QStringLiteral("replies/none.xml"), nothing);
    nginx_.Put(QStringLiteral("replies/offer.xml"), nothing);
    Write(QStringLiteral("data/a.bin"), "old a");
    FakeShell first = RunOnce();
    EXPECT_TRUE(first.messages.isEmpty());
    EXPECT_EQ(Read(QStringLiteral("gamelist.xml")), list);
    EXPECT_EQ(Read(QStringLiteral("g1/1.xml")), g1);
    // The later checks build on this count: it stays 1 through the failed downloads and becomes 2
    // after the update.
    ASSERT_EQ(started_.size(), 1);

    QByteArray a(300 * 1024, '\0');
    // Scattered bytes that compress badly and show a resume joined at the wrong place. For i = 1
    // the shift gives 324027, whose low eight bits are 187.
    for (qsizetype i = 0; i < a.size(); ++i) a[i] = static_cast<char>((i * 2654435761u) >> 13);
    // Text of 120 KiB and at most one line more. Each line holds the length before it modulo 977,
    // so the first says 0 and the second, after 25 bytes, says 25.
    QByteArray b;
    while (b.size() < 120 * 1024) b += "[room] name=" + QByteArray::number(b.size() % 977) + " host=war3\r\n";
    const QByteArray readme = "released by korvath-patchgen\r\n";
    // The entry data\b.txt.xxx is expected to land as data/b.txt, with nothing left under the
    // longer name.
    const QByteArray package = Generate({{QStringLiteral("data\\a.bin"), a}, {QStringLiteral("data\\b.txt.xxx"), b},
                                         {QStringLiteral("readme.txt"), readme}},
                                        {QStringLiteral("--folder"), QStringLiteral("data")});
    // The two large inputs hold at least 430080 bytes together. A package above 409600 leaves room
    // for a cut well inside the body.
    ASSERT_GT(package.size(), 400 * 1024);
    nginx_.Put(QStringLiteral("patch/") + kPackage, package);

    // A package nginx does not have, and one it fails on.
    for (const QString& path : {QStringLiteral("patch/missing.exe"), QStringLiteral("broken/") + kPackage}) {
        SCOPED_TRACE(path.toStdString());
        nginx_.Put(QStringLiteral("replies/offer.xml"),
                   testkit::UpdateService::VersionReply(1, Md5(list), package.size(), {NginxUrl(path)}));
        const QHash<QString, QByteArray> before = Installed();
        const FakeShell shell = RunOnce();
        // The run must stop here if there is no message, as the next line reads the first one.
        ASSERT_EQ(shell.messages.size(), 1);
        EXPECT_EQ(shell.messages[0].text, QStringLiteral("网络异常，无法连接到服务器！"));
        EXPECT_TRUE(Installed() == before);
        EXPECT_EQ(started_.size(), 1);
    }
    EXPECT_TRUE(nginx_.AccessLog().contains("404 \"GET " + NginxUrl(QStringLiteral("patch/missing.exe")).toLatin1()));
    EXPECT_TRUE(nginx_.AccessLog().contains("500 \"GET " + NginxUrl(QStringLiteral("broken/") + kPackage).toLatin1()));

    // The package itself, through a network that cuts the first transfer
    // halfway.
    CuttingRelay relay;
    // The limit counts the answer's headers too, so slightly less than half of the package arrives
    // before the cut.
    ASSERT_TRUE(relay.Listen(nginx_.Port(), package.size() / 2));
    const QString url = QStringLiteral("http://127.0.0.1:%1/patch/").arg(relay.Port()) + kPackage;
    // Only the package's address leads to the relay. The version question still goes straight to
    // nginx, so it cannot use up the one connection that is cut.
    nginx_.Put(QStringLiteral("replies/offer.xml"), testkit::UpdateService::VersionReply(1, Md5(list), package.size(), {url}));
    const FakeShell shell = RunOnce();
    // value(0) gives an empty message where [0] would read past the end of an empty list.
    EXPECT_TRUE(shell.messages.isEmpty()) << shell.messages.value(0).text.toStdString();
    EXPECT_EQ(Read(QStringLiteral("data/a.bin")), a);
    EXPECT_EQ(Read(QStringLiteral("data/b.txt")), b);
    EXPECT_EQ(Read(QStringLiteral("readme.txt")), readme);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("data/b.txt.xxx"))));
    EXPECT_EQ(Read(QStringLiteral("ver.ini")), QByteArray("[ver]\r\nver=1.0.2.7\r\n"));
    EXPECT_EQ(Read(QStringLiteral("patch/") + kPackage), package);
    EXPECT_EQ(started_.size(), 2);

    // nginx saw the whole request, then the one for the rest.
    const QList<QByteArray> lines = nginx_.AccessLog().split('\n');
    QList<QByteArray> transfers;
    for (const QByteArray& line : lines) {
        // The request line holds the whole address, and the relay's port in it separates these
        // transfers from the requests made to nginx directly.
        if (line.contains("GET " + url.toLatin1())) transfers << line;
    }
    ASSERT_EQ(transfers.size(), 2) << nginx_.AccessLog().toStdString();
    EXPECT_TRUE(transfers[0].startsWith("200 ")) << transfers[0].toStdString();
    // The log line ends with the range asked for, in quotes, and "-" stands for a request without
    // one.
    EXPECT_TRUE(transfers[0].endsWith("\"-\"")) << transfers[0].toStdString();
    EXPECT_TRUE(transfers[1].startsWith("206 ")) << transfers[1].toStdString();
    const qsizetype range = transfers[1].indexOf("\"bytes=");
    ASSERT_GE(range, 0);
    // For "bytes=200000-" the 7 skips the quote and "bytes=", and the number runs up to the next
    // hyphen, giving 200000. The search for the hyphen starts at the range, so one earlier in the
    // line is not taken.
    const qint64 from = transfers[1].mid(range + 7, transfers[1].indexOf('-', range) - range - 7).toLongLong();
    EXPECT_GT(from, 0);
    // An offset above 0 shows that the bytes of the cut transfer were kept. It stays below half
    // because the headers used up part of the relay's limit.
    EXPECT_LT(from, package.size() / 2);
    // Nothing follows the hyphen, so the request is for everything from that offset to the end.
    EXPECT_TRUE(transfers[1].endsWith("\"bytes=" + QByteArray::number(from) + "-\""));
}

}  // namespace
}  // namespace launcher::test
