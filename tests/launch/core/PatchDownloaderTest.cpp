// The connection machine on a socket the test drives: which source each
// connect goes to, when the updater gives up, and the reconnect after a loss.
#include "launch/core/PatchDownloader.h"
#include "platform/net/FakeSocketControl.h"
#include "tests/launch/core/UpdaterHarness.h"

namespace launcher::test {
namespace {

using platform::FakeSocketControl;
using platform::SocketControl;

// The fixture owns one machine and plays both of its inputs by hand: Timer1_Timer for the clock
// and the fake socket for the network. The offer and the machine's progress live in the state
// UpdateRun() returns, so a test fills it through Offer before StartPatchDownload and reads
// results back from it.
class PatchMachine : public UpdaterHarness {
protected:
    void SetUp() override {
        UpdaterHarness::SetUp();
        QDir().mkpath(Path(QStringLiteral("patch")));
    }
    // Replaces the whole offer: the old sources are cleared first, since a shorter list would
    // otherwise leave entries behind at the higher positions. A source's place in the list is the
    // index the machine later reports as PatchSourceIndex.
    void Offer(const QStringList& urls, int32_t length = 5000) {
        UpdateState& run = UpdateRun();
        run.PatchLength = length;
        run.PatchSourceCount = static_cast<int16_t>(urls.size());
        run.PatchSources.clear();
        for (int i = 0; i < urls.size(); ++i) run.PatchSources[i] = MirrorEntry{urls[i], MirrorEntry::kUntried};
    }
    void Tick(int times = 1) {
        for (int i = 0; i < times; ++i) machine_.Timer1_Timer();
    }

    // Members are built in the order declared, so the shell that machine_ takes at construction
    // has to stand above it; it is then also destroyed after the machine.
    FakeShell shell_;
    // Not owned: it points into the socket the machine holds, and stays null until the machine
    // first asks its factory for one.
    FakeSocketControl* sock_ = nullptr;
    QStringList connects_;  // "host:port" of every connect
    int completed_ = 0;
    int failures_ = 0;
    PatchDownloader machine_{shell_,
                             [this](int protocol) {
                                 auto sock = std::make_unique<FakeSocketControl>(protocol);
                                 // The raw pointer is taken before ownership passes to the
                                 // machine, which leaves the test able to drive the socket
                                 // afterwards.
                                 sock_ = sock.get();
                                 return sock;
                             },
                             {[this] { ++completed_; }, [this] { ++failures_; },
                              [this](const QString&, const QString&, const QString&) { ++notStored_; }}};
    int notStored_ = 0;

    // Notes where each connect went.
    void Watch() {
        if (!sock_) return;
        // The fake shows only its latest host, so two connects between calls would both be noted
        // under the second one's address. Call this before another connect can happen.
        while (connects_.size() < sock_->connects) {
            connects_ << QStringLiteral("%1:%2").arg(sock_->RemoteHost()).arg(sock_->RemotePort());
        }
    }
};

TEST_F(PatchMachine, ConnectTimeOutsMoveOverEverySourceUntilTheTenthAttempt) {
    Offer({QStringLiteral("http://s0.example/up/p_1_0_2_7.exe"), QStringLiteral("http://s1.example/p_1_0_2_7.exe"),
           QStringLiteral("http://s2.example:8080/p_1_0_2_7.exe")});
    ASSERT_TRUE(machine_.StartPatchDownload());
    EXPECT_EQ(shell_.downloadLinks, 1);
    EXPECT_EQ(shell_.statuses, QStringList{QStringLiteral("正在更新游戏，请稍候...")});
    // The name is what follows the last slash of the address, so the "up/" folder of s0 is not
    // carried into the local path.
    EXPECT_EQ(UpdateRun().PatchName, QStringLiteral("p_1_0_2_7.exe"));
    EXPECT_EQ(UpdateRun().PatchFile, Path(QStringLiteral("patch/p_1_0_2_7.exe")));
    EXPECT_EQ(UpdateRun().PatchState, UpdateState::kPatchConnecting);
    Watch();
    QList<int> sources{UpdateRun().PatchSourceIndex};
    // The first try is given 6 ticks, every later one 5.
    Tick(5);
    EXPECT_EQ(sock_->connects, 1);
    // Each connect's host is noted as it happens.
    for (int tick = 0; tick < 41; ++tick) {
        Tick();
        Watch();
        if (sources.size() < sock_->connects) sources << UpdateRun().PatchSourceIndex;
    }
    // Untried sources first, the highest one; then round all three.
    EXPECT_EQ(sources, (QList<int>{0, 2, 1, 2, 0, 1, 2, 0, 1, 2}));
    // Port 80 stands in where the address names none; s2 keeps its own 8080.
    EXPECT_EQ(connects_.mid(0, 3), (QStringList{QStringLiteral("s0.example:80"), QStringLiteral("s2.example:8080"),
                                                 QStringLiteral("s1.example:80")}));
    EXPECT_EQ(failures_, 0);
    // The tenth attempt gets its full five ticks as well: four change nothing, and the fifth
    // reports the failure.
    Tick(4);
    EXPECT_EQ(failures_, 0);
    Tick();
    EXPECT_EQ(failures_, 1);
    EXPECT_EQ(UpdateRun().PatchState, UpdateState::kPatchIdle);
    EXPECT_EQ(sock_->connects, 10);
    // Once idle, further ticks neither connect nor report the failure again.
    Tick(20);
    EXPECT_EQ(failures_, 1);
    EXPECT_EQ(completed_, 0);
}

// An offer's count states positions, not sources: the positions it names no
// source for are tried in their turn, as sources without an address, exactly
// as an offer holding an empty source at each would try them; and they are
// held only once tried.
TEST_F(PatchMachine, PositionsWithoutASourceAreTriedInTurnAndHeldOnlyOnceTried) {
    // The largest count an int16_t can hold.
    constexpr int kStated = 32767;
    // Where every connect went ("position url"), until the machine gives up;
    // the first source refuses its reply.
    const auto connects = [&](bool everyPositionHeld) {
        UpdateRun() = {};
        UpdateState& run = UpdateRun();
        run.PatchLength = 5000;
        run.PatchSourceCount = kStated;
        if (everyPositionHeld) {
            for (int i = 0; i < kStated; ++i) run.PatchSources[i] = MirrorEntry{};
        }
        run.PatchSources[0] = {QStringLiteral("http://s0.example/p_1_0_2_7.exe"), MirrorEntry::kUntried};
        run.PatchSources[2] = {QStringLiteral("http://s2.example/p_1_0_2_7.exe"), MirrorEntry::kUntried};
        FakeSocketControl* sock = nullptr;
        int failures = 0;
        PatchDownloader machine{shell_,
                                [&sock](int protocol) {
                                    auto made = std::make_unique<FakeSocketControl>(protocol);
                                    sock = made.get();
                                    return made;
                                },
                                {[] {}, [&failures] { ++failures; },
                                 [](const QString&, const QString&, const QString&) {}}};
        QStringList where;
        const auto note = [&] {
            while (where.size() < sock->connects) {
                where << QStringLiteral("%1 %2").arg(run.PatchSourceIndex).arg(run.PatchUrl);
            }
        };
        EXPECT_TRUE(machine.StartPatchDownload());
        note();
        // The first source connects, the tick sends its request, and the 404 moves the machine on
        // at once. The socket is not connected again after that, so the ticks alone carry it
        // through the later attempts.
        sock->SetState(SocketControl::kConnected);
        machine.Timer1_Timer();
        sock->Arrive("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        sock->SetState(SocketControl::kClosed);
        note();
        // The limit of 100 ends the loop even if the machine does not give up; the check on
        // failures then reports it.
        for (int tick = 0; tick < 100 && failures == 0; ++tick) {
            machine.Timer1_Timer();
            note();
        }
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(run.PatchSources.value(0).State, MirrorEntry::kFailed);
        return where;
    };
    // The run with named sources only has to come last, because the count of held positions below
    // reads the state it leaves behind.
    const QStringList held = connects(true);
    const QStringList named = connects(false);
    EXPECT_EQ(named, held);
    // After source 0 the highest untried position is next: 32766, then 32765. Neither has an
    // address, so nothing follows the space.
    EXPECT_EQ(named.mid(0, 3),
              (QStringList{QStringLiteral("0 http://s0.example/p_1_0_2_7.exe"), QStringLiteral("%1 ").arg(kStated - 1),
                           QStringLiteral("%1 ").arg(kStated - 2)}));
    // The two sources named, and one position a connect went to each.
    QSet<QString> positions{QStringLiteral("0"), QStringLiteral("2")};
    for (const QString& connect : named) positions << connect.section(QLatin1Char(' '), 0, 0);
    // Position 2 counts even if no connect reached it, since the offer named it. Filling in all
    // 32767 stated positions would break this equality.
    EXPECT_EQ(UpdateRun().PatchSources.Held().size(), static_cast<size_t>(positions.size()));
}

TEST_F(PatchMachine, ALostConnectionIsTakenUpAtOnceForTheRestOfTheFile) {
    Offer({QStringLiteral("http://s0.example/p_1_0_2_7.exe")});
    ASSERT_TRUE(machine_.StartPatchDownload());
    sock_->SetState(SocketControl::kConnected);
    Tick();
    EXPECT_EQ(UpdateRun().PatchState, UpdateState::kPatchRequestSent);
    ASSERT_EQ(sock_->sent.size(), 1);
    // Nothing is on disk yet, so the whole file is asked for.
    EXPECT_FALSE(sock_->sent[0].contains("range:"));
    sock_->Arrive("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + QByteArray(1200, 'a'));
    EXPECT_EQ(shell_.progressFile, QStringLiteral("http://s0.example/p_1_0_2_7.exe"));
    EXPECT_DOUBLE_EQ(shell_.progress, 1200.0 / 5000);
    // No time limit while the connection stands.
    Tick(30);
    EXPECT_EQ(sock_->connects, 1);
    sock_->SetState(SocketControl::kClosed);
    // A single tick both notices the loss and connects again, without waiting out a connect time
    // limit.
    Tick();
    EXPECT_EQ(UpdateRun().PatchState, UpdateState::kPatchReconnecting);
    EXPECT_EQ(sock_->connects, 2);
    sock_->SetState(SocketControl::kConnected);
    Tick();
    ASSERT_EQ(sock_->sent.size(), 2);
    // Bytes 0 to 1199 are held, so the offset equals the size so far. The reply's 1200-4999 is
    // inclusive, which makes 3800 bytes.
    EXPECT_TRUE(sock_->sent[1].contains("range: bytes=1200-\r\n"));
    sock_->Arrive("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1200-4999/5000\r\n\r\n" + QByteArray(3800, 'b'));
    // The last byte completes the transfer inside Arrive; no tick is needed.
    EXPECT_EQ(completed_, 1);
    EXPECT_DOUBLE_EQ(shell_.progress, 1.0);
    EXPECT_EQ(UpdateRun().PatchState, UpdateState::kPatchIdle);
    EXPECT_EQ(sock_->State(), SocketControl::kClosed);
    // Different letters for the two parts show that the second reply was appended and did not
    // overwrite the first.
    EXPECT_EQ(Read(QStringLiteral("patch/p_1_0_2_7.exe")), QByteArray(1200, 'a') + QByteArray(3800, 'b'));
}

// The file on disk already has the offered 5000 bytes. The machine still connects and finds this
// out on the tick that would have sent the request.
TEST_F(PatchMachine, AFileThatIsCompleteAlreadyIsHandedOverWithoutARequest) {
    Write(QStringLiteral("patch/p_1_0_2_7.exe"), QByteArray(5000, 'p'));
    Offer({QStringLiteral("http://s0.example/p_1_0_2_7.exe")});
    ASSERT_TRUE(machine_.StartPatchDownload());
    sock_->SetState(SocketControl::kConnected);
    Tick();
    EXPECT_EQ(completed_, 1);
    EXPECT_TRUE(sock_->sent.isEmpty());
    EXPECT_EQ(UpdateRun().PatchState, UpdateState::kPatchIdle);
}

TEST_F(PatchMachine, ARefusedReplyFailsItsSourceAndTheNextOneIsAsked) {
    Offer({QStringLiteral("http://s0.example/p_1_0_2_7.exe"), QStringLiteral("http://s1.example/p_1_0_2_7.exe")});
    ASSERT_TRUE(machine_.StartPatchDownload());
    for (int source = 0; source < 2; ++source) {
        sock_->SetState(SocketControl::kConnected);
        Tick();
        // Must come before the reply: the refusal starts the next connect within Arrive, and
        // noting it afterwards would record s1 twice and s0 not at all.
        Watch();
        sock_->Arrive("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(UpdateRun().PatchSources[source].State, MirrorEntry::kFailed);
    }
    EXPECT_EQ(connects_, (QStringList{QStringLiteral("s0.example:80"), QStringLiteral("s1.example:80")}));
    // No source is left.
    EXPECT_EQ(failures_, 1);
    EXPECT_EQ(UpdateRun().PatchState, UpdateState::kPatchIdle);
}

TEST_F(PatchMachine, ACodedBodyOrAnotherTotalFailsTheSourceWithTheHeaderLogged) {
    // With 1000 bytes held, a refused reply has something to damage; the file must come through
    // each one unchanged.
    Write(QStringLiteral("patch/p_1_0_2_7.exe"), QByteArray(1000, 'p'));
    const struct {
        QByteArray reply;
        QString logged;
    } sources[] = {
        {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-4999/5000\r\nTransfer-Encoding: chunked\r\n\r\n",
         QStringLiteral("Transfer-Encoding is \"chunked\"")},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n", QStringLiteral("Content-Encoding is \"gzip\"")},
        {"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 1000-8999/9000\r\n\r\n",
         QStringLiteral("Content-Range total of 9000")},
    };
    Offer({QStringLiteral("http://s0.example/p_1_0_2_7.exe"), QStringLiteral("http://s1.example/p_1_0_2_7.exe"),
           QStringLiteral("http://s2.example/p_1_0_2_7.exe")});
    ASSERT_TRUE(machine_.StartPatchDownload());
    for (const auto& source : sources) {
        SCOPED_TRACE(source.logged.toStdString());
        // Read before the reply, which moves the machine on. Sources are asked in the order 0, 2,
        // 1, so the second reply goes to s2 and the loop's position would name the wrong one.
        const int index = UpdateRun().PatchSourceIndex;
        sock_->SetState(SocketControl::kConnected);
        Tick();
        // Drops whatever was logged up to the request, so the one line expected below is the
        // refusal.
        log_.clear();
        sock_->Arrive(source.reply + QByteArray(4000, 'x'));
        EXPECT_EQ(UpdateRun().PatchSources[index].State, MirrorEntry::kFailed);
        ASSERT_EQ(log_.size(), 1);
        EXPECT_TRUE(log_[0].contains(QStringLiteral("http://s%1.example/p_1_0_2_7.exe refused as a patch source").arg(index)));
        EXPECT_TRUE(log_[0].contains(source.logged)) << log_[0].toStdString();
        EXPECT_EQ(Read(QStringLiteral("patch/p_1_0_2_7.exe")), QByteArray(1000, 'p'));
    }
    // The third refusal leaves no source to ask, which ends the transfer without waiting for ten
    // attempts.
    EXPECT_EQ(failures_, 1);
    EXPECT_EQ(completed_, 0);
}

TEST_F(PatchMachine, NoTransferStartsWithoutAnOfferOrAFileNameThatStaysInThePatchFolder) {
    struct Case {
        const char* name;
        QStringList urls;
        int32_t length;
    } cases[] = {
        {"no length", {QStringLiteral("http://s0.example/p.exe")}, 0},
        {"no slash", {QStringLiteral("p.exe")}, 5000},
        {"parent folder", {QStringLiteral("http://s0.example/up/..")}, 5000},
        {"no file name", {QStringLiteral("http://s0.example/up/")}, 5000},
        {"wildcard", {QStringLiteral("http://s0.example/p*.exe")}, 5000},
    };
    // The name after the last slash has to be usable as a file in the patch folder: "up/.." would
    // give the folder above it, and "up/" gives an empty name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRun() = {};
        Offer(c.urls, c.length);
        EXPECT_FALSE(machine_.StartPatchDownload());
        EXPECT_EQ(UpdateRun().PatchState, UpdateState::kPatchIdle);
    }
    // Every case was turned down before a socket was even asked for.
    EXPECT_EQ(sock_, nullptr);
}

}  // namespace
}  // namespace launcher::test
