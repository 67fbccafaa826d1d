/*
 * Drives the real updater window against local test services and checks what a user would see:
 * layout, painted progress, moving dots, mouse reactions and how a run ends. A shared fixture
 * builds the form from the harness's configuration and services, and records message texts and end
 * signals instead of showing dialogs. Most tests begin with a version query that is held open, so
 * the window stays in its connecting state while they poke at it. The transfer and missing-file
 * tests set up their own start, because they need the query answered or never sent.
 */
#include "Screenshot.h"
#include "client/ui/SkinPalette.h"
#include "launch/app/update_frm.h"
#include "testkit/patchgen/PatchPackage.h"
#include "testkit/update/PatchHost.h"
#include "tests/launch/core/UpdaterHarness.h"

#include <QApplication>
#include <QMouseEvent>

namespace launcher::test {
namespace {

using Fault = testkit::UpdateService::Fault;

// Kept to the end of the process: taking the GUI down among the static
// objects at exit crashes.
QApplication& Gui() {
    // QApplication keeps references to argc and argv for its whole life, so these are static like
    // the application itself.
    static int argc = 1;
    static char name[] = "launch_app_tests";
    static char* argv[] = {name};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The window is made before the harness: it needs the GUI application.
struct GuiFirst {
    GuiFirst() { Gui(); }
};

// The base order matters: GuiFirst is constructed before UpdaterHarness, and both before the
// member frm_, which is a widget and cannot be made without a QApplication.
class UpdateWindow : public GuiFirst, public UpdaterHarness {
protected:
    void SetUp() override {
        UpdaterHarness::SetUp();
        Install();
        // The replacement returns at once and only keeps the text, so no dialog waits for a click
        // and tests can compare what would have been said.
        frm_.SetMessageBox([this](QWidget*, const QString& text, UpdaterShell::Icon, const QString&) {
            messages_ << text;
        });
        QObject::connect(&frm_, &update_frm::ProgramEnded, [this] { ++ended_; });
    }
    // Shows the window with the version query still open: its answer would
    // come long after the test.
    void Start() {
        service_.SetFault(QStringLiteral("version.php"), Fault::Slow);
        service_.SetSlowDelay(600000);
        ASSERT_TRUE(frm_.Form_Load());
        frm_.show();
        frm_.Init();
        // Waits until the service really holds the query, so tests start from a known state: one
        // request made, none answered.
        RunUntil([this] { return service_.WaitingClients() == 1; });
        ASSERT_EQ(service_.Requests().size(), 1);
    }
    // Delivers the event synchronously, so its effect can be checked on the next line. `at` is in
    // the target's own coordinates. A release reports no buttons still held, as Qt does for a real
    // one.
    static void Mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint at = {2, 2}) {
        QMouseEvent event(type, at, target->mapToGlobal(at), button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    update_frm frm_{Config(), Services()};
    QStringList messages_;
    int ended_ = 0;
};

TEST_F(UpdateWindow, ShowsTheBorderlessWindowWithItsStatusLine) {
    Start();
    EXPECT_TRUE(frm_.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frm_.windowTitle(), QStringLiteral("Korvath对战平台自动更新1.0.2.6"));
    EXPECT_EQ(frm_.size(), QSize(350, 161));
    EXPECT_EQ(frm_.imgClose->geometry(), QRect(328, 8, 14, 15));
    EXPECT_EQ(frm_.LabTip->geometry(), QRect(34, 90, 285, 17));
    EXPECT_EQ(frm_.LabTip->text(), QStringLiteral("正在连接服务器，请稍候..."));
    EXPECT_EQ(frm_.LabTipTag, QStringLiteral("3"));
    EXPECT_TRUE(frm_.LabTip->isVisible());
    EXPECT_FALSE(frm_.lblurl->isVisible());
    EXPECT_FALSE(frm_.Picture1->isVisible());
    EXPECT_FALSE(frm_.lblUpdateFile->isVisible());
    EXPECT_EQ(frm_.lblurl->text(), QStringLiteral("手动下载"));
    EXPECT_TRUE(frm_.Timer1.isActive());
    EXPECT_EQ(frm_.Timer1.interval(), 500);

    // The look, for a person to check.
    frm_.lblurl->show();
    frm_.Timer1_Timer();
    const QString file = korvath::test::SaveScreenshot(frm_, QStringLiteral("launch_update_frm"));
    ASSERT_FALSE(file.isEmpty());
    // The close picture and the background are drawn.
    const QImage shot(file);
    // (335, 15) lies inside the close picture, which spans x 328 to 341 and y 8 to 22; (200, 120)
    // lies outside it, below the status line.
    EXPECT_NE(shot.pixelColor(335, 15), shot.pixelColor(200, 120));
    frm_.lblurl->hide();
}

TEST_F(UpdateWindow, TheProgressBarPaintsItsGrooveAndItsFillFromThePalette) {
    Start();
    const QColor groove = QColor::fromRgb(korvath::palette::Groove);
    const QColor fill = QColor::fromRgb(korvath::palette::Accent);
    const QRect bar = frm_.Picture1->geometry();
    // Points inside the frame at a tenth, half and nine tenths of the bar.
    const auto at = [&](double fraction) {
        return QPoint(bar.left() + static_cast<int>(fraction * bar.width()), bar.center().y());
    };
    // The sample points keep clear of the edge of the fill: at 40 percent the nearest are 0.3,
    // expected filled, and 0.5, expected empty. 0 and 100 cover a bar with no fill and one with no
    // groove showing.
    const struct {
        int percent;
        QList<double> filled;
        QList<double> empty;
    } cases[] = {{0, {}, {0.1, 0.5, 0.9}}, {40, {0.1, 0.3}, {0.5, 0.9}}, {100, {0.1, 0.5, 0.9}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        // Progress is set directly, with no transfer behind it. Dividing by 100.0 keeps the
        // fraction: 40 becomes 0.4, where integer division would give 0.
        frm_.ShowProgress(QStringLiteral("http://127.0.0.1/patch/p_1_0_2_7.exe"), c.percent / 100.0);
        const QString file =
            korvath::test::SaveScreenshot(frm_, QStringLiteral("launch_update_frm_progress_%1").arg(c.percent));
        ASSERT_FALSE(file.isEmpty());
        const QImage shot(file);
        for (const double f : c.filled) EXPECT_EQ(shot.pixelColor(at(f)), fill) << f;
        for (const double f : c.empty) EXPECT_EQ(shot.pixelColor(at(f)), groove) << f;
    }
    frm_.updater().Close();
}

TEST_F(UpdateWindow, TheTimerMovesTheDotsOfAVisibleStatusLine) {
    Start();
    frm_.SetStatus(QStringLiteral("游戏配置更新完毕..."));
    // Each tick adds one dot: three at the start and six ticks make nine. The seventh tick goes
    // back to three.
    for (int tick = 0; tick < 6; ++tick) frm_.Timer1_Timer();
    EXPECT_EQ(frm_.LabTip->text(), QStringLiteral("游戏配置更新完毕........."));
    frm_.Timer1_Timer();
    EXPECT_EQ(frm_.LabTip->text(), QStringLiteral("游戏配置更新完毕..."));
    frm_.LabTip->hide();
    frm_.Timer1_Timer();
    // A visible label would have four dots after this tick; a hidden one keeps its text.
    EXPECT_EQ(frm_.LabTip->text(), QStringLiteral("游戏配置更新完毕..."));
    frm_.updater().Close();
}

TEST_F(UpdateWindow, TheClosePictureGivesWayOncePressedAndEndsEverything) {
    Start();
    const QPoint home = frm_.imgClose->pos();
    Mouse(frm_.imgClose, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(frm_.imgClose->pos(), home + QPoint(1, 1));
    // A second press, with another button, must not shift the picture again to (2, 2).
    Mouse(frm_.imgClose, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_EQ(frm_.imgClose->pos(), home + QPoint(1, 1));
    // Let go outside the picture: no click.
    Mouse(frm_.imgClose, QEvent::MouseButtonRelease, Qt::LeftButton, {40, 40});
    EXPECT_EQ(frm_.imgClose->pos(), home);
    EXPECT_EQ(ended_, 0);

    // Connected before the click that ends the program, so data delivered during or after the
    // shutdown would be counted.
    int arrivals = 0;
    QObject::connect(&frm_.updater().fileDownload(), &clsfileDownload::DataArrive, [&] { ++arrivals; });
    Mouse(frm_.imgClose, QEvent::MouseButtonPress, Qt::LeftButton);
    Mouse(frm_.imgClose, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(frm_.imgClose->pos(), home);
    EXPECT_EQ(ended_, 1);
    EXPECT_TRUE(frm_.Ended());
    EXPECT_FALSE(frm_.isVisible());
    EXPECT_FALSE(frm_.Timer1.isActive());
    // The query is given up: its connection closes, so nothing can arrive.
    RunUntil([this] { return service_.WaitingClients() == 0; });
    EXPECT_EQ(service_.WaitingClients(), 0);
    EXPECT_EQ(arrivals, 0);
    EXPECT_FALSE(frm_.updater().fileDownload().Slot(0).busy);
    EXPECT_TRUE(started_.isEmpty());
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(UpdateWindow, TheManualDownloadLinkOpensTheDownloadPage) {
    Start();
    // The link is hidden while the query is open, so the test shows it before clicking.
    frm_.lblurl->show();
    Mouse(frm_.lblurl, QEvent::MouseButtonPress, Qt::LeftButton);
    Mouse(frm_.lblurl, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(opened_, QList<QUrl>{QUrl(QStringLiteral("http://%1/battle/download/index.php").arg(service_.WebHostName()))});
    EXPECT_EQ(frm_.lblurl->cursor().shape(), Qt::PointingHandCursor);
    frm_.updater().Close();
}

TEST_F(UpdateWindow, APatchTransferShowsItsSourceAndProgressAndTheTimerDrivesIt) {
    testkit::PatchPackage package;
    package.version = QStringLiteral("1.0.2.7");
    package.files << testkit::PackageFile{QStringLiteral("data.bin"), QByteArray(200000, 'd')};
    const QByteArray bytes = testkit::BuildPatchPackage(package).bytes;
    testkit::PatchHost patches;
    ASSERT_TRUE(patches.Listen());
    patches.PutPackage(QStringLiteral("p_1_0_2_7.exe"), bytes);
    // The first transfer is cut off partway through the body, so the updater has to ask again;
    // hence the two requests expected at the end.
    patches.SetFault(QStringLiteral("p_1_0_2_7.exe"), {testkit::PatchHost::Fault::DropMidBody, 300000, 1});
    const QString url = patches.Url(QStringLiteral("p_1_0_2_7.exe"));
    Write(QStringLiteral("gamelist.xml"), {});
    // The installed version is offered the package, while the general reply below lists none, so
    // the run can finish once the patch is in.
    service_.SetVersionReplyFor(QStringLiteral("1.0.2.6"),
                                testkit::UpdateService::VersionReply(1, Md5({}), bytes.size(), {url}));
    service_.SetVersionReply(testkit::UpdateService::VersionReply(0, Md5({})));
    ASSERT_TRUE(frm_.Form_Load());
    frm_.show();
    frm_.Init();
    RunUntil([this] { return frm_.lblurl->isVisible(); });
    // Compares only the ten characters before the dots, since ticks change how many dots follow.
    EXPECT_EQ(frm_.LabTip->text().left(10), QStringLiteral("正在更新游戏，请稍候"));

    // Ticks come faster than the window's own, so the test runs quickly.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &frm_, &update_frm::Timer1_Timer);
    ticker.start(20);
    RunUntil([this] { return frm_.lblUpdateFile->isVisible(); });
    EXPECT_TRUE(frm_.Picture1->isVisible());
    EXPECT_EQ(frm_.lblUpdateFile->text(), url);
    // Picture2 is the fill inside Picture1. Its width must be under half when the bar first
    // appears and equal to the whole at the end, which shows that it grew.
    EXPECT_LT(frm_.Picture2->width(), frm_.Picture1->width() / 2);

    RunUntil([this] { return ended_ > 0; });
    EXPECT_EQ(patches.Requests().size(), 2);
    EXPECT_EQ(Read(QStringLiteral("data.bin")), QByteArray(200000, 'd'));
    EXPECT_EQ(frm_.Picture2->width(), frm_.Picture1->width());
    EXPECT_EQ(started_.size(), 1);
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(UpdateWindow, AMissingVersionFileEndsBeforeTheRunStarts) {
    // Start() is not used here: it waits for a version query, and without this file none is sent.
    // Form_Load still succeeds.
    QFile::remove(Path(QStringLiteral("ver.ini")));
    ASSERT_TRUE(frm_.Form_Load());
    frm_.show();
    frm_.Init();
    EXPECT_TRUE(frm_.Ended());
    EXPECT_EQ(messages_, QStringList{QStringLiteral("本地版本文件缺失！")});
    EXPECT_FALSE(frm_.isVisible());
    EXPECT_TRUE(service_.Requests().isEmpty());
}

}  // namespace
}  // namespace launcher::test
