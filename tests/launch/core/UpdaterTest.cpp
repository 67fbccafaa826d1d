/*
 * Runs the updater's start sequence against a local update service and a fake shell, then checks
 * what the user was told, what the service was asked and whether the client was started. A typical
 * test plants files in the installation folder, sets the service's reply or fault, calls Load and
 * Init, and pumps events until the run has ended or reached the state of interest. UpdateRun() is
 * state shared by every Updater in the process, so tests that start several runs reset it before
 * each one. Load comes before Init where the start checks matter; some tests call Init or
 * ParseVersionReply directly to reach the reply handling.
 */
#include "launch/core/Updater.h"
#include "platform/paths/RegularFile.h"
#include "platform/single/WindowChannel.h"
#include "platform/userdata/LinkRule.h"
#include "platform/userdata/SocketAccount.h"
#include "tests/platform/single/OtherAccount.h"
#include "tests/platform/userdata/ScopedVariable.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher::test {
namespace {

using Fault = testkit::UpdateService::Fault;
using Icon = UpdaterShell::Icon;

const QString kProductTitle = QStringLiteral("Korvath对战平台");

// Tests with a single run use the members below. Tests that loop over cases build their own
// FakeShell and Updater in each pass and leave updater_ unloaded, because a loaded one would make
// the next Load report a second instance.
class UpdaterStart : public UpdaterHarness {
protected:
    // Loads and starts a run, then waits for its end.
    void Run() {
        // Init is skipped when Load returns false. In the cases of a running client and of a
        // second updater, Load has then already ended the run, so there is nothing left to start.
        if (updater_.Load()) updater_.Init();
        RunUntil([this] { return updater_.Ended(); });
    }

    // Declared before updater_, which is constructed with it: members are built in this order and
    // destroyed in reverse, so the shell outlives the updater that uses it.
    FakeShell shell_;
    Updater updater_{shell_, Config(), Services()};
};

TEST_F(UpdaterStart, ACurrentInstallationAsksOnceAndStartsTheClient) {
    Install();
    // The same bytes lie on disk and on the service, so the catalogue is already current and the
    // version query stays the only request.
    const QByteArray list = GameListXml(0, {});
    Write(QStringLiteral("gamelist.xml"), list);
    service_.PutFile(QStringLiteral("gamelist.xml"), list);
    Run();
    EXPECT_EQ(service_.Requests(), QStringList{Query()});
    EXPECT_EQ(shell_.caption, QStringLiteral("Korvath对战平台自动更新1.0.2.6"));
    EXPECT_EQ(shell_.statuses.first(), QStringLiteral("正在连接服务器，请稍候..."));
    // Just the tail is compared, because the number of statuses between the first and the last two
    // is not part of what this test fixes.
    EXPECT_EQ(shell_.statuses.mid(shell_.statuses.size() - 2),
              (QStringList{QStringLiteral("游戏配置更新完毕..."), QStringLiteral("更新完毕...")}));
    ASSERT_EQ(started_.size(), 1);
    EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
    EXPECT_EQ(started_[0].second, QStringList{QStringLiteral("launch")});
    EXPECT_TRUE(shell_.messages.isEmpty());
    EXPECT_EQ(shell_.ended, 1);
    // One seeding per run, however many draws follow.
    EXPECT_EQ(random_->seeds, 1);
}

TEST_F(UpdaterStart, TheMirrorIsChosenByTheRandomSource) {
    Install();
    // The draw is a fraction of the untried mirrors: 0.99 of ten is 9.9, cut down to position 9,
    // hence the tag Ver_9 below.
    random_->rest = 0.99;
    // A withheld answer keeps the query open, so the slot and the mirror can be examined while
    // they are still busy.
    service_.SetFault(QStringLiteral("version.php"), Fault::Slow);
    updater_.Load();
    updater_.Init();
    ASSERT_EQ(updater_.fileDownload().SlotCount(), 1);
    EXPECT_EQ(updater_.fileDownload().Slot(0).Tag, QStringLiteral("Ver_9"));
    EXPECT_EQ(UpdateRun().MirrorTable[9].State, MirrorEntry::kBusy);
    // While a query is open no other goes out.
    EXPECT_TRUE(updater_.QueryVersion());
    EXPECT_EQ(updater_.fileDownload().SlotCount(), 1);
    updater_.Close();
    EXPECT_EQ(shell_.ended, 1);
}

TEST_F(UpdaterStart, AVersionFileWithoutTheKeyQueriesAnEmptyVersion) {
    // The upper-case name still counts as the version file: the run gets as far as a query, where
    // a missing file would have ended it. The section is deliberately not [ver], so the key ver=9
    // must not be picked up.
    Write(QStringLiteral("VER.INI"), "[other]\r\nver=9\r\n");
    Write(QStringLiteral("Korvath"), "client");
    Run();
    EXPECT_EQ(shell_.caption, QStringLiteral("Korvath对战平台自动更新"));
    EXPECT_EQ(service_.Requests().value(0), Query(QString()));
}

TEST_F(UpdaterStart, AMissingVersionFileEndsWithoutARequest) {
    // The client is present, so its not being started below follows from the missing version file
    // alone. This differs from a version file that exists but cannot be read, after which the
    // client does start.
    Write(QStringLiteral("Korvath"), "client");
    Run();
    ASSERT_EQ(shell_.messages.size(), 1);
    EXPECT_EQ(shell_.messages[0].text, QStringLiteral("本地版本文件缺失！"));
    EXPECT_EQ(shell_.messages[0].icon, Icon::None);
    EXPECT_TRUE(shell_.messages[0].title.isEmpty());
    EXPECT_EQ(shell_.ended, 1);
    EXPECT_TRUE(service_.Requests().isEmpty());
    EXPECT_TRUE(started_.isEmpty());
}

// A version file this account may not read is no missing one: the user is
// told what holds its name, nothing is asked with a version it does not
// have, and the client starts as it is. Another account's link is never
// followed, wherever it leads; the account's own is, unless it leads to
// nothing. A file over the bound of a small file (sparse: it claims what it
// does not hold) is not read at all; one at the bound is.
TEST_F(UpdaterStart, AVersionFileThatCannotBeReadIsSaidAndNothingIsAsked) {
    const QByteArray version = "[ver]\r\nver=1.0.2.6\r\n";
    Write(QStringLiteral("Korvath"), "client");
    Write(QStringLiteral("gamelist.xml"), "");
    // The link target holds a perfectly good version. A refusal of another account's link
    // therefore comes from who made the link and not from what it leads to.
    Write(QStringLiteral("elsewhere/ver.ini"), version);
    // The reply carries the checksum of empty content, which matches the empty gamelist.xml
    // written above, so a run that does ask needs no further download.
    service_.SetVersionReply(testkit::UpdateService::VersionReply(0, Md5({})));
    const QString name = Path(QStringLiteral("ver.ini"));
    const auto box = [](const char* words) {
        return QStringLiteral("无法读取本地版本文件：ver.ini（%1），请到官网下载最新版本！").arg(QString::fromUtf8(words));
    };
    // Returns the planting step instead of doing it, so that each case creates its link only after
    // the previous one is cleared away. An ASSERT inside such a lambda leaves the lambda, not the
    // test.
    const auto link = [&](const char* target) {
        return [&, target] { ASSERT_TRUE(QFile::link(Path(QString::fromUtf8(target)), name)); };
    };
    // Writes the valid version text first and then stretches the file to the wanted size. The
    // beginning stays readable in both cases, so the size alone decides: the bound itself is
    // accepted, one byte more is refused.
    const auto sparse = [&](qint64 size) {
        return [&, size] {
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(version), version.size());
            ASSERT_TRUE(file.resize(size));
        };
    };
    const struct {
        const char* name;
        std::function<void()> plant;
        bool others;
        QString said;  // empty: the version is read and asked with
    } cases[] = {
        {"another account's link", link("elsewhere/ver.ini"), true, box("另一个帐户建立的符号链接")},
        {"another account's link to nothing", link("elsewhere/gone.ini"), true, box("另一个帐户建立的符号链接")},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(name + QStringLiteral("/held"))); }, false, box("不是普通文件")},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0666), 0); }, false, box("不是普通文件")},
        {"the account's own link to nothing", link("elsewhere/gone.ini"), false, box("指向不存在位置的符号链接")},
        {"a file one byte over the bound", sparse(platform::kMostSmallFileBytes + 1), false, box("文件太大")},
        {"a file at the bound", sparse(platform::kMostSmallFileBytes), false, {}},
        {"the account's own link", link("elsewhere/ver.ini"), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QFile::remove takes away a file, a pipe or the link itself but not a folder with
        // content, which the next line handles. Removing the link first also keeps the recursive
        // removal from going through it into elsewhere.
        QFile::remove(name);
        QDir(name).removeRecursively();
        c.plant();
        std::optional<platform::userdata::LinkAccountForTests> other;
        // Put in place after planting and destroyed at the end of the pass, so the differing user
        // id applies to this run only and the following cases see their links as the account's
        // own.
        if (c.others) other.emplace(geteuid() + 1000, false);
        // Without the reset, mirror and patch states left by the previous case would steer this
        // run.
        UpdateRun() = {};
        started_.clear();
        // The service is shared by the cases and its request list keeps growing; remembering its
        // length lets mid(asked) pick out what this run asked.
        const qsizetype asked = service_.Requests().size();
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        if (updater.Load()) updater.Init();
        RunUntil([&] { return updater.Ended(); });
        // Holds for both outcomes: an unreadable version stops the update, not the client.
        EXPECT_EQ(started_.size(), 1);
        if (c.said.isEmpty()) {
            EXPECT_EQ(service_.Requests().mid(asked), QStringList{Query()});
            EXPECT_TRUE(shell.messages.isEmpty());
            continue;
        }
        EXPECT_TRUE(service_.Requests().mid(asked).isEmpty());
        ASSERT_EQ(shell.messages.size(), 1);
        EXPECT_EQ(shell.messages[0].text, c.said);
        EXPECT_EQ(shell.messages[0].icon, Icon::Information);
        EXPECT_EQ(shell.messages[0].title, kProductTitle);
        EXPECT_EQ(shell.messages[0].status, QStringLiteral("更新未完成，正在启动Korvath对战平台..."));
        // The link's target must be unchanged, and the next check makes sure that nothing was
        // created through a link that leads to nothing.
        EXPECT_EQ(Read(QStringLiteral("elsewhere/ver.ini")), version);
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("elsewhere/gone.ini"))));
    }
}

TEST_F(UpdaterStart, ARunningClientIsBroughtToTheFrontInsteadOfAnUpdate) {
    Install();
    // This title, with its surrounding spaces, is the one the updater looks for; a channel
    // listening under it stands for an open client window.
    platform::WindowChannel client(QStringLiteral(" Korvath对战平台 "));
    ASSERT_TRUE(client.Listen());
    int asked = 0;
    QObject::connect(&client, &platform::WindowChannel::BringToFrontRequested, [&] { ++asked; });
    // Load itself finds the client and ends the run. The request to come to the front arrives as
    // an event, which is why the count is checked only after pumping.
    EXPECT_FALSE(updater_.Load());
    RunUntil([&] { return asked > 0; });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shell_.ended, 1);
    EXPECT_TRUE(shell_.messages.isEmpty());
    // Nothing is asked: no request even started.
    updater_.Init();
    ASSERT_EQ(updater_.fileDownload().SlotCount(), 1);
    EXPECT_FALSE(updater_.fileDownload().Slot(0).busy);
    EXPECT_TRUE(updater_.fileDownload().Slot(0).Tag.isEmpty());
    EXPECT_TRUE(service_.Requests().isEmpty());
    EXPECT_TRUE(started_.isEmpty());
}

// Another account's socket or file at a name the window channel would have
// (for real as root): its program answering at the channel's very name, or
// its file or folder where the channel goes when the user data folder has no
// room for it. No window of this account is there: the run goes on, starts
// the client, and the log says what held the name.
TEST_F(UpdaterStart, AnotherAccountAtTheWindowChannelNeverEndsTheRun) {
    using platform::test::OtherAccount;
    Install();
    const QByteArray list = GameListXml(0, {});
    Write(QStringLiteral("gamelist.xml"), list);
    service_.PutFile(QStringLiteral("gamelist.xml"), list);
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    // World-writable with the sticky bit, the usual mode of a shared temporary folder, where other
    // accounts can create entries of their own.
    ASSERT_EQ(chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    // With TMPDIR pointing at the shared folder and XDG_RUNTIME_DIR unset, the channel's fallback
    // location lands inside a folder this test controls. Both variables have to be in place before
    // any channel path is worked out.
    const platform::test::ScopedVariable temporary("TMPDIR", QFile::encodeName(shared.path()).toStdString());
    const platform::test::ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
    // The same title whose listener ends the run in the test of a running client; here the
    // listener belongs to another account and must not have that effect.
    const QString title = QStringLiteral(" Korvath对战平台 ");
    enum class Held { AnsweringAtItsName, FileInItsPlace, AnsweringInItsFolder, SilentInItsFolder };
    const struct {
        const char* name;
        Held held;
    } cases[] = {
        {"its program answers at the channel's name", Held::AnsweringAtItsName},
        {"its file where the channel's folder would be", Held::FileInItsPlace},
        {"its folder there, its program answering inside", Held::AnsweringInItsFolder},
        {"its folder there, its program silent inside", Held::SilentInItsFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A previous case may have left a plain file as blocker or a folder under this name, so
        // both kinds are removed. Otherwise the first case would not find the channel's usual
        // location free.
        QFile::remove(user_.filePath(QStringLiteral("sockets")));
        QDir(user_.filePath(QStringLiteral("sockets"))).removeRecursively();
        // A program at the channel's own name is recognised as foreign by the peer of the
        // connection; an entry at the fallback place is recognised by its owner.
        OtherAccount other(c.held == Held::AnsweringAtItsName ? OtherAccount::Seen::ByPeer : OtherAccount::Seen::ByOwner,
                           shared.path());
        QString words;
        if (c.held == Held::AnsweringAtItsName) {
            const QString path = platform::WindowChannelPath(title);
            ASSERT_TRUE(other.Listen(path, true, true));
            words = QStringLiteral("Form_Load  update:  a program of another account (uid %1) at \"%2\" holds the window "
                                   "channel; it is not this account's window")
                        .arg(other.Uid())
                        .arg(path);
        } else {
            // A plain file called sockets prevents a folder of that name, which forces the channel
            // to its fallback under the shared folder, where the foreign entry is planted next.
            QFile blocker(user_.filePath(QStringLiteral("sockets")));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            const QString folder = shared.filePath(QStringLiteral("korvath-%1").arg(platform::userdata::ThisSocketAccount().Id()));
            if (c.held == Held::FileInItsPlace) {
                ASSERT_TRUE(other.MakeFile(folder));
            } else {
                ASSERT_TRUE(other.MakeFolder(folder));
                // The second argument separates the last two cases: the program inside the folder
                // either answers a connection or stays silent. Both expect the same log line,
                // since the folder's owner already decides.
                ASSERT_TRUE(other.Listen(folder + QLatin1Char('/') + platform::WindowChannelName(title),
                                         c.held == Held::AnsweringInItsFolder));
            }
            words = QStringLiteral("\"%1\" is %2 of another account's (uid %3)")
                        .arg(folder, c.held == Held::FileInItsPlace ? QStringLiteral("a file") : QStringLiteral("a folder"))
                        .arg(other.Uid());
        }
        // Cleared so that the count of matching log lines below belongs to this run alone; exactly
        // one is expected, which also rules out repeated reports.
        log_.clear();
        started_.clear();
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        if (updater.Load()) updater.Init();
        RunUntil([&] { return updater.Ended(); });
        ASSERT_EQ(started_.size(), 1);
        EXPECT_EQ(started_[0].first, Path(QStringLiteral("Korvath")));
        EXPECT_TRUE(shell.messages.isEmpty());
        EXPECT_EQ(log_.filter(words).size(), 1) << log_.join(QLatin1Char('\n')).toStdString();
        // The foreign entry is a file in one case and a folder in others. It has to be gone before
        // the next pass, which creates its own under the same name.
        QFile::remove(shared.filePath(QStringLiteral("korvath-%1").arg(platform::userdata::ThisSocketAccount().Id())));
        QDir(shared.filePath(QStringLiteral("korvath-%1").arg(platform::userdata::ThisSocketAccount().Id()))).removeRecursively();
    }
}

TEST_F(UpdaterStart, ASecondUpdaterSaysSoAndEnds) {
    Install();
    // Load alone is enough to mark this instance as running; Init is not needed for the second one
    // to notice it.
    ASSERT_TRUE(updater_.Load());
    FakeShell secondShell;
    Updater second(secondShell, Config(), Services());
    EXPECT_FALSE(second.Load());
    ASSERT_EQ(secondShell.messages.size(), 1);
    EXPECT_EQ(secondShell.messages[0].text, QStringLiteral("更新程序已经运行！"));
    EXPECT_EQ(secondShell.messages[0].icon, Icon::Information);
    EXPECT_EQ(secondShell.messages[0].title, kProductTitle);
    EXPECT_EQ(secondShell.ended, 1);
    // The second instance gives up before showing any status, so only the message box tells the
    // user about it.
    EXPECT_TRUE(secondShell.statuses.isEmpty());
}

TEST_F(UpdaterStart, TenFailedVersionQueriesEndTheRun) {
    struct Case {
        const char* name;
        std::function<void(testkit::UpdateService&)> breakIt;
        int requests;
    } cases[] = {
        {"refused", [](testkit::UpdateService& s) { s.Refuse(); }, 0},
        {"dropped", [](testkit::UpdateService& s) { s.SetFault(QStringLiteral("version.php"), Fault::Dropped); }, 10},
        {"404", [](testkit::UpdateService& s) { s.SetFault(QStringLiteral("version.php"), Fault::NotFound); }, 10},
        {"500", [](testkit::UpdateService& s) { s.SetFault(QStringLiteral("version.php"), Fault::ServerError); }, 10},
        {"not XML", [](testkit::UpdateService& s) { s.SetFault(QStringLiteral("version.php"), Fault::NotXml); }, 10},
        {"ve as the document element",
         [](testkit::UpdateService& s) { s.SetVersionReply("<?xml version=\"1.0\"?><ve t=\"0\" md5=\"x\"/>"); }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a service of its own, because a refusal or fault set on a shared one
        // would carry over into the next case.
        testkit::UpdateService service;
        ASSERT_TRUE(service.Listen());
        c.breakIt(service);
        UpdateRun() = {};
        Install();
        UpdateConfig config;
        config.webHost = service.WebHostName();
        FakeShell shell;
        QStringList tags;
        Updater updater(shell, config, Services());
        QObject::connect(&updater.fileDownload(), &clsfileDownload::DataArrive,
                         [&](qint16 state, const QString& tag) {
                             // Arrivals with a state below 11 are left out, so that each query
                             // adds one tag, when it is over.
                             if (state >= 11) tags << tag;
                         });
        ASSERT_TRUE(updater.Load());
        updater.Init();
        RunUntil([&] { return updater.Ended(); });
        ASSERT_EQ(shell.messages.size(), 1);
        EXPECT_EQ(shell.messages[0].text, kNetworkFailure);
        EXPECT_EQ(shell.messages[0].icon, Icon::Information);
        EXPECT_EQ(shell.messages[0].title, kProductTitle);
        EXPECT_EQ(shell.ended, 1);
        EXPECT_EQ(service.Requests().size(), c.requests);
        EXPECT_EQ(service.Hits(QStringLiteral("gamelist.xml")), 0);
        // Every mirror was asked once.
        tags.sort();
        EXPECT_EQ(tags.size(), 10);
        // removeDuplicates returns how many entries it took out; zero together with a size of ten
        // proves ten different mirrors.
        EXPECT_EQ(tags.removeDuplicates(), 0);
        for (const MirrorEntry& mirror : UpdateRun().MirrorTable) EXPECT_EQ(mirror.State, MirrorEntry::kFailed);
        EXPECT_TRUE(started_.isEmpty());
    }
}

TEST_F(UpdaterStart, AFailedMirrorIsFollowedByAnotherUntilOneAnswers) {
    Install();
    service_.SetFault(QStringLiteral("version.php"), Fault::ServerError);
    QStringList tags;
    QObject::connect(&updater_.fileDownload(), &clsfileDownload::DataArrive,
                     [&](qint16 state, const QString& tag) {
                         if (state < 11) return;
                         tags << tag;
                         // Lifted on the third failure, before the next query reaches the service,
                         // so the fourth mirror tried is the first to answer.
                         if (tags.size() == 3) service_.SetFault(QStringLiteral("version.php"), Fault::None);
                     });
    // 0 of 0…9, then 1 of 1…9, then 3 of 2…9; then 2 answers.
    random_->queued = {0.0, 0.0, 0.15};
    Run();
    EXPECT_EQ(tags, (QStringList{QStringLiteral("Ver_0"), QStringLiteral("Ver_1"), QStringLiteral("Ver_3"),
                                 QStringLiteral("Ver_2")}));
    EXPECT_EQ(UpdateRun().MirrorTable[2].State, MirrorEntry::kAnswered);
    EXPECT_EQ(started_.size(), 1);
    EXPECT_TRUE(shell_.messages.isEmpty());
}

TEST_F(UpdaterStart, ADamagedInstallationSendsTheUserToTheDownloadPage) {
    Install();
    // Type 2 with no catalogue checksum is the service's word that the installation is damaged.
    // The run then opens the download page and ends after this single request, without fetching a
    // catalogue or starting the client.
    service_.SetVersionReply(testkit::UpdateService::VersionReply(2, std::nullopt));
    Run();
    ASSERT_EQ(shell_.messages.size(), 1);
    EXPECT_EQ(shell_.messages[0].text, QStringLiteral("您的文件已损坏，请到官网下载最新版本！"));
    EXPECT_EQ(shell_.messages[0].icon, Icon::None);
    EXPECT_EQ(opened_, QList<QUrl>{QUrl(QStringLiteral("http://%1/battle/download/index.php")
                                            .arg(service_.WebHostName()))});
    EXPECT_EQ(shell_.ended, 1);
    EXPECT_EQ(service_.Requests().size(), 1);
    EXPECT_TRUE(started_.isEmpty());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("gamelist.xml"))));
}

TEST(OpenWebPage, OnlyHttpAndHttpsAddressesAreOpened) {
    QList<QUrl> opened;
    // The opener accepts everything, so a false result can only come from the check made before
    // it. The final count of two confirms that no refused address was handed on.
    const auto opener = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    EXPECT_TRUE(OpenWebPage(QUrl(QStringLiteral("http://a.example/battle/download/index.php")), opener));
    // Upper case on purpose: a scheme is compared without regard to case.
    EXPECT_TRUE(OpenWebPage(QUrl(QStringLiteral("HTTPS://a.example/")), opener));
    // The last two entries have no scheme at all and are refused like the foreign schemes.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://a.example/", "", "/battle"}) {
        EXPECT_FALSE(OpenWebPage(QUrl(QString::fromLatin1(refused)), opener)) << refused;
    }
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(UpdaterStart, APatchOfferIsReadAndStartsTheTransferAfterTheCatalogue) {
    struct Case {
        const char* name;
        qint64 len;
        QStringList sources;
        bool offered;
    } cases[] = {
        {"no sources", 5000, {}, false},
        {"no length", 0, {QStringLiteral("http://127.0.0.1:9/p_1_0_2_7.exe")}, false},
        {"two sources", 5000,
         {QStringLiteral("http://127.0.0.1:9/up/p_1_0_2_7.exe"), QStringLiteral("http://127.0.0.2:9/p_1_0_2_7.exe")},
         true},
    };
    const QByteArray list = GameListXml(0, {});
    Install();
    Write(QStringLiteral("gamelist.xml"), list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRun() = {};
        started_.clear();
        QByteArray reply = testkit::UpdateService::VersionReply(1, Md5(list), c.len, c.sources);
        // Puts a length and a count of zero into the reply by hand, so that this case fails for
        // want of sources and not for want of a length.
        if (c.sources.isEmpty()) reply.replace("<ve t=\"1\"", "<ve t=\"1\" len=\"5000\" s=\"0\"");
        service_.SetVersionReply(reply);
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        updater.Init();
        // Two ways out: a run without an offer ends by itself, while one with an offer is stopped
        // at the moment it begins connecting, since nothing is expected to be transferred here.
        RunUntil([&] { return updater.Ended() || UpdateRun().PatchState == UpdateState::kPatchConnecting; });
        EXPECT_EQ(UpdateRun().PatchOffered(), c.offered);
        EXPECT_EQ(UpdateRun().PatchSourceCount, c.sources.size());
        EXPECT_TRUE(QFileInfo(Path(QStringLiteral("patch"))).isDir());
        EXPECT_TRUE(shell.messages.isEmpty());
        if (!c.offered) {
            EXPECT_EQ(started_.size(), 1);
            continue;
        }
        ASSERT_EQ(UpdateRun().PatchSources.Held().size(), 2u);
        EXPECT_EQ(UpdateRun().PatchSources[1].Url, c.sources[1]);
        // The first source is in use while the second is merely held in reserve. PatchHost below
        // keeps the port, as it is taken from the first source's address.
        EXPECT_EQ(UpdateRun().PatchSources[1].State, MirrorEntry::kUntried);
        EXPECT_EQ(UpdateRun().PatchSources[0].State, MirrorEntry::kBusy);
        EXPECT_EQ(UpdateRun().PatchUrl, c.sources[0]);
        EXPECT_EQ(UpdateRun().PatchHost, QStringLiteral("127.0.0.1:9"));
        EXPECT_EQ(shell.statuses.last(), QStringLiteral("正在更新游戏，请稍候..."));
        EXPECT_EQ(shell.madeVisible, 1);
        EXPECT_EQ(shell.downloadLinks, 1);
        EXPECT_TRUE(started_.isEmpty());
        // The transfer is still open at this point, so the run is closed before the updater goes
        // out of scope.
        updater.Close();
    }
}

// An element that names an attribute twice makes a text that is no XML: such
// a reply counts as none, whichever of the two a look-up would find, and the
// caller asks the next mirror.
TEST_F(UpdaterStart, AReplyThatNamesAnAttributeTwiceIsNoReply) {
    Install();
    Write(QStringLiteral("gamelist.xml"), {});
    const QByteArray first = "http://127.0.0.1:9/first/p_1_0_2_7.exe";
    const QByteArray second = "http://127.0.0.1:9/second/p_1_0_2_7.exe";
    // Left without its closing characters so that each case can add a further attribute or finish
    // the element as it stands.
    const QByteArray ve = "<ve t=\"1\" len=\"5000\" s=\"1\" d1=\"" + first + "\" md5=\"" + Md5({}).toLatin1() + "\"";
    const struct {
        const char* name;
        QByteArray reply;
        bool taken;
    } cases[] = {
        {"a source named twice", "<r>" + ve + " d1=\"" + second + "\"/></r>", false},
        {"an attribute of another element named twice", "<r a=\"1\" a=\"2\">" + ve + "/></r>", false},
        {"each attribute once", "<r>" + ve + "/></r>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRun() = {};
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        // The parser is called directly, without Load or Init, so the result depends on the reply
        // text alone. A rejected reply must also leave no sources behind, not even the first of
        // the two addresses.
        EXPECT_EQ(updater.ParseVersionReply(QString::fromUtf8(c.reply)), c.taken);
        EXPECT_EQ(UpdateRun().PatchSourceCount, c.taken ? 1 : 0);
        EXPECT_EQ(UpdateRun().PatchSources.value(0).Url, c.taken ? QString::fromUtf8(first) : QString());
        updater.Close();
    }
}

// A stated count is a range of positions: a reply stating far more sources
// than it names holds what its twin stating the sources it names holds; a
// source named beyond the count is not read, one named at the count is.
TEST_F(UpdaterStart, APatchOfferHoldsTheSourcesItNamesWithinItsCount) {
    Install();
    // An empty catalogue matches the checksum of empty content in the replies, so parsing can go
    // straight on to the transfer.
    Write(QStringLiteral("gamelist.xml"), {});
    const auto url = [](const char* name) {
        return QStringLiteral("http://127.0.0.1:9/%1/p_1_0_2_7.exe").arg(QLatin1String(name));
    };
    // Builds one attribute per name, each with an address containing that name, so the comparison
    // shows which attribute ended up at which position.
    const auto named = [&](std::initializer_list<const char*> names) {
        QByteArray attributes;
        for (const char* name : names) attributes += QByteArray(" ") + name + "=\"" + url(name).toLatin1() + "\"";
        return attributes;
    };
    const struct {
        const char* name;
        QByteArray sources;
        std::map<int, QString> held;
    } cases[] = {
        {"the honest twin", "s=\"3\"" + named({"d1", "d2", "d3"}), {{0, url("d1")}, {1, url("d2")}, {2, url("d3")}}},
        {"stating 32767", "s=\"32767\"" + named({"d1", "d2", "d3"}), {{0, url("d1")}, {1, url("d2")}, {2, url("d3")}}},
        {"gaps, the last position and names of no position",
         "s=\"32767\"" + named({"d1", "d3", "d32767", "d32768", "d99999999999", "d0", "d01", "D2", "d-2", "d2x", "dd"}),
         {{0, url("d1")}, {2, url("d3")}, {32766, url("d32767")}}},
        {"a source beyond the count", "s=\"2\"" + named({"d1", "d2", "d3"}), {{0, url("d1")}, {1, url("d2")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRun() = {};
        FakeShell shell;
        Updater updater(shell, Config(), Services());
        const QByteArray reply = "<r><ve t=\"1\" len=\"5000\" " + c.sources + " md5=\"" + Md5({}).toLatin1() + "\"/></r>";
        ASSERT_TRUE(updater.ParseVersionReply(QString::fromLatin1(reply)));
        std::map<int, QString> held;
        // Only positions that hold a source are walked, so gaps stay visible in the comparison
        // instead of appearing as empty entries.
        for (const auto& [position, source] : UpdateRun().PatchSources.Held()) held[position] = source.Url;
        EXPECT_EQ(held, c.held);
        // The transfer starts with the first source.
        EXPECT_EQ(UpdateRun().PatchUrl, url("d1"));
        updater.Close();
    }
}

TEST_F(UpdaterStart, AMissingClientIsReportedInsteadOfStarted) {
    Write(QStringLiteral("ver.ini"), "[ver]\r\nver=1.0.2.6\r\n");
    // A decoy: the program to start is Korvath without an extension, so this file must not satisfy
    // the check, even though the message to the user names Korvath.exe.
    Write(QStringLiteral("Korvath.exe"), "not the client here");
    Write(QStringLiteral("gamelist.xml"), "");
    service_.SetVersionReply(testkit::UpdateService::VersionReply(0, Md5({})));
    Run();
    // The update part finishes first; the missing client is noticed only when it is to be started.
    EXPECT_EQ(shell_.statuses.last(), QStringLiteral("更新完毕..."));
    ASSERT_EQ(shell_.messages.size(), 1);
    EXPECT_EQ(shell_.messages[0].text, QStringLiteral("Korvath.exe文件已丢失，请重新下载文件！"));
    EXPECT_EQ(shell_.messages[0].icon, Icon::None);
    EXPECT_TRUE(started_.isEmpty());
    EXPECT_EQ(shell_.ended, 1);
}

TEST_F(UpdaterStart, ClosingCancelsTheOpenRequestAndEnds) {
    Install();
    // The answer would come long after the test.
    service_.SetFault(QStringLiteral("version.php"), Fault::Slow);
    service_.SetSlowDelay(600000);
    int arrivals = 0;
    QObject::connect(&updater_.fileDownload(), &clsfileDownload::DataArrive, [&] { ++arrivals; });
    ASSERT_TRUE(updater_.Load());
    updater_.Init();
    // Waits until the service really holds the request, so that closing is tested against an open
    // connection and not against one still being set up.
    RunUntil([&] { return service_.WaitingClients() == 1; });
    ASSERT_EQ(service_.Requests().size(), 1);
    updater_.Close();
    EXPECT_EQ(shell_.ended, 1);
    // The request is given up: its connection closes, so nothing can arrive.
    RunUntil([&] { return service_.WaitingClients() == 0; });
    EXPECT_EQ(service_.WaitingClients(), 0);
    // A cancelled request must not be reported as an arrival, since a failure reported here would
    // send the updater on to the next mirror after the run has ended.
    EXPECT_EQ(arrivals, 0);
    EXPECT_FALSE(updater_.fileDownload().Slot(0).busy);
    EXPECT_TRUE(started_.isEmpty());
    EXPECT_TRUE(shell_.messages.isEmpty());
}

}  // namespace
}  // namespace launcher::test
