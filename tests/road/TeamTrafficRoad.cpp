// Team and match traffic: a host team filled by the room server, its owner's
// start launching the stand-in War3, whose game module's notice shows in the
// client and whose end is followed by the game's result; a match room's
// team-up queue forming a match team with its countdown; and the room
// server's whole team traffic, well-formed and malformed.
#include "RoadFixture.h"
#include "Screenshot.h"

#include "client/app/MainWindowLogic.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/ServerClock.h"
#include "client/catalog/cls_room.h"
#include "client/game/GameFileChecks.h"
#include "client/game/GameFileRestore.h"
#include "client/game/ScoreList.h"
#include "client/game/actionbar/EnterWarBar.h"
#include "client/game/actionbar/frmEnterWar.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/hostteam/HostTeamPanel.h"
#include "client/game/start/War3Folder.h"
#include "client/game/team/Team.h"
#include "client/lobby/MatchTeamPanel.h"
#include "client/lobby/SlotPanel.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "client/video/frmScore.h"
#include "platform/clock/FakeClock.h"
#include "testkit/net/LinkServer.h"
#include "testkit/net/RoomScenario.h"
#include "testkit/net/RoomScenarioSample.h"
#include "testkit/war3/SampleWar3Folder.h"
#include "testkit/war3/War3StartRecord.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <signal.h>

namespace korvath::road {
namespace {

// Runs the whole client against scripted room traffic and checks the shared state that the traffic
// leaves behind. The fixture first replaces the game file checks, then a test enters room 10 and
// feeds messages in, either straight through the room connection or as a scenario handed to the
// player. The client's handlers write to tables such as Team(), GameStart() and Scores(), which
// outlive a single message. Each test therefore waits on one visible effect before it reads the
// rest. Requests going the other way are read back from what the room server received.
class TeamTrafficRoad : public Road {
protected:
    void SetUp() override {
        Road::SetUp();
        // Both checks pass by default, so a start is not refused for its path or map. A test that
        // needs another answer assigns its own function after this has run.
        GameFileChecks().checkGamePath = [](int32_t) { return true; };
        GameFileChecks().checkGameMap = [](int32_t, int16_t) { return true; };
    }
    void TearDown() override {
        // One test installs a lambda that holds a reference to its local counter. That local is
        // gone once the test body returns, so the table is emptied here, before the rest of the
        // teardown can call it.
        GameFileChecks() = {};
        Road::TearDown();
    }

    // Logged in as "tester_1" (number 10001) and in the room of hosts (10);
    // `scenario` plays from the entry on.
    frmMain& EnterRoomOfHosts(const char* scenario = nullptr) {
        frmMain& main = StartLoggedInWithRoomLine();
        // The team messages in these tests carry 10001 for the user, so the client's own number
        // must agree with them before the first one arrives.
        ShellMain().MyInfo.playerinfo.number = 10001;
        if (scenario) PlayFile(links_->Scenario(), scenario);
        StartRoomEntry(1, 10);
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function
        // returning void. After a failure here the caller still gets the window and runs on.
        EXPECT_TRUE(bound_.WaitUntil("the client enters the room of hosts", [] { return InRoom(); }));
        return main;
    }
    // Takes the last connection in the list and needs at least one, so call it after the room has
    // been entered.
    testkit::LinkPeer& RoomPeer() { return *links_->Room().Peers().back(); }
    // Builds a new list on every call, so it can be polled inside a wait. An empty list means no
    // message of that type has arrived yet.
    QList<QStringList> Sent(int type) const {
        QList<QStringList> asked;
        for (const testkit::ServerMessage& m : links_->Room().Received())
            if (m.cmdType == type) asked << m.fields;
        return asked;
    }
    static void PlayFile(testkit::RoomScenarioPlayer& player, const char* name) {
        QString error;
        const std::optional<testkit::RoomScenario> scenario = testkit::SampleScenarioFile(QLatin1String(name), &error);
        // This returns from the helper only. The failure is recorded and nothing is played, but
        // the calling test goes on to its next line.
        ASSERT_TRUE(scenario) << error.toStdString();
        player.Play(*scenario);
    }
    static bool TeamBoxShown() {
        const frmMsgBox* box = MsgBoxAt(2);
        // False both when box 2 does not exist yet and when it exists but is hidden.
        return box && box->isVisible();
    }

    // The result viewer, once a result opened it; its page line.
    static QString ViewerPage() {
        // The cast gives null for a form that is not loaded as well as for one of another type. An
        // empty result therefore covers no viewer and a hidden one, and waiting for a non-empty
        // page is enough to know that the form can be used.
        auto* viewer = qobject_cast<frmScore*>(LoadedForm("frmscore"));
        return viewer && viewer->isVisible() ? viewer->lbpagenum->text() : QString();
    }
};

TEST_F(TeamTrafficRoad, AHostTeamStartsWar3AndItsResultFollows) {
    const QString staged = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
    for (const char* file : {"libTessin.so", "libBrevane.so", "war3files/War3.exe"}) {
        // QFile::copy refuses to overwrite, so an existing file has to go first. The result of the
        // removal does not matter, since a missing file is fine.
        QFile::remove(program_.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(QFile::copy(staged + QLatin1Char('/') + QLatin1String(file), program_.filePath(QString::fromLatin1(file))))
            << file;
    }
    // The environment is set before War3 is launched, because a child process gets it as it stands
    // at that moment.
    qputenv("KORVATH_USER_DATA", QFile::encodeName(program_.filePath(QStringLiteral("user"))));
    // The game module's notice, with the blanks it carries.
    qputenv("KORVATH_WAR3_SEND", QStringLiteral("2,0,  比赛开始  ").toUtf8());
    QList<SystemBox> notices;
    SetSystemMessageBoxHandler([&](const SystemBox& box) { notices << box; });

    testkit::HostAnswers& host = links_->HostScenario();
    host.enabled = true;
    host.userName = QStringLiteral("tester_1");
    frmMain& main = EnterRoomOfHosts();
    const QString exe = testkit::MakeSampleWar3Folder(program_.filePath(QStringLiteral("games/Warcraft III")));
    UserConfig().GameCfgList.Write(1)->gamepath = exe;

    // Create a host: the server's team (40) makes the user its owner in slot 0.
    frmEnterWar& bar = LoadedPanel<frmEnterWar>();
    Click(&bar.Button(BarButton::Enter1));
    ASSERT_TRUE(
        bound_.WaitUntil("the user's own host goes up", [] { return Team().TeamKind == 4 && Team().MySlot == 0; }));
    EXPECT_EQ(Team().TeamCount, 1);

    // Two players join and get ready; a third joins and leaves again.
    host.Join(RoomPeer(), 1, {31, 10031, QStringLiteral("队友阿强"), 0, 9, 0});
    // The name has eight characters, which makes 16 bytes in GBK, the full width the chat messages
    // give a nickname. It must come through whole in row 5 here and in the result later.
    host.Join(RoomPeer(), 5, {41, 10041, QStringLiteral("十六个字节的名字"), 0, 15, 2});
    host.Join(RoomPeer(), 6, {42, 10042, QStringLiteral("路过的人"), 0, 3, 0});
    host.Leave(RoomPeer(), 6);
    host.SetState(RoomPeer(), 1, 3);
    host.SetState(RoomPeer(), 5, 3);
    // The state of slot 5 is sent last, so once it shows, the earlier messages have been handled
    // too and slot 6 can be checked without a wait. The count runs from 1 for the owner up to 4
    // with three joins and back to 3 after one leaves.
    ASSERT_TRUE(bound_.WaitUntil("the players of slots 1 and 5 are ready",
                                 [] { return Team().TeamSlots[5].state == 3 && Team().TeamCount == 3; }));
    EXPECT_FALSE(Team().TeamSlots[6].inUse);
    EXPECT_TRUE(HostTeam().rows[5].name.startsWith(QStringLiteral("十六个字节的名字")));
    EXPECT_FALSE(test::SaveScreenshot(main, QStringLiteral("teamtraffic_host_team")).isEmpty());

    // The owner's start (69, state 3) and its confirmation start War3.
    ASSERT_TRUE(bound_.WaitUntil("the action bar shows its start button",
                                 [&] { return bar.Button(BarButton::Start0).isVisible(); }));
    Click(&bar.Button(BarButton::Start0));
    ASSERT_TRUE(bound_.WaitUntil("the room server receives the start (69)", [&] { return !Sent(69).isEmpty(); }));
    EXPECT_EQ(Sent(69).last(), (QStringList{"7", QString::number(Hosts().MyHostId), "0", "3"}));
    ASSERT_TRUE(
        bound_.WaitUntil("the client has started War3", [] { return Catalog().GameList.at(1)->runState == 2; }));

    // Its game module's notice shows in a plain box titled "Korvath".
    const auto notice = [&notices]() -> const SystemBox* {
        // The pointer reaches into the list, and a further box may move its elements, so the
        // checks call this again each time instead of keeping the result.
        for (const SystemBox& box : notices)
            if (box.text.contains(QStringLiteral("比赛开始"))) return &box;
        return nullptr;
    };
    ASSERT_TRUE(bound_.WaitUntil("the game module's notice shows", [&] { return notice() != nullptr; }));
    // The lookup only asks whether the text is contained, so this exact comparison is what shows
    // that the blanks sent around the notice are gone.
    EXPECT_EQ(notice()->text, QStringLiteral("比赛开始"));
    EXPECT_EQ(notice()->title, QStringLiteral("Korvath"));
    EXPECT_EQ(notice()->icon, SystemBoxIcon::None);

    // War3 ends; the game's result arrives and opens the viewer on it.
    QJsonObject record;
    // Until a record exists the object is empty and its pid reads as 0, which keeps the wait
    // going.
    ASSERT_TRUE(bound_.WaitUntil("War3 records its start", [&] {
        const auto records = testkit::ReadWar3StartRecords();
        if (!records.empty()) record = records.back();
        return record.value(QStringLiteral("pid")).toInteger() > 0;
    }));
    const qint64 pid = record.value(QStringLiteral("pid")).toInteger();
    // The pid must be above 0, as the wait above ensures: kill with 0 would signal the test's own
    // process group.
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
    // An ended process keeps its entry under /proc until its parent has collected it, so this
    // waits for both.
    ASSERT_TRUE(bound_.WaitUntil("War3 ends after SIGTERM",
                                 [&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }));
    GetBackGameFile(1);
    // Three leading fields are followed by nine for each player, 3 + 3 * 9 = 30 in all.
    RoomPeer().Send(49, {"1", "1", "3",
                         "1", "10001", "tester_1", "3", "12", "2", "0", "0", "1",
                         "1", "10031", "队友阿强", "5", "9", "0", "0", "0", "1",
                         "1", "10041", "十六个字节的名字", "6", "15", "1", "0", "0", "2"});
    ASSERT_TRUE(bound_.WaitUntil("the result viewer shows its page", [] { return !ViewerPage().isEmpty(); }));
    EXPECT_EQ(ViewerPage(), QStringLiteral("1/1"));
    EXPECT_FALSE(test::SaveScreenshot(*qobject_cast<QWidget*>(LoadedForm("frmscore")), QStringLiteral("teamtraffic_result_viewer"))
                     .isEmpty());
    // Results are counted from 1 but players from 0, so at(2) is the third player sent.
    EXPECT_EQ(Scores().At(1)->players.at(2).nickName, QStringLiteral("十六个字节的名字"));
    // The variables belong to the whole test process and would otherwise reach the tests that run
    // after this one.
    qunsetenv("KORVATH_WAR3_SEND");
    qunsetenv("KORVATH_USER_DATA");
}

TEST_F(TeamTrafficRoad, TheMatchQueueFormsAMatchTeamWhoseCountdownRuns) {
    // Created before the entry and kept to the end of the test, because the activity's start and
    // the countdown are both reckoned in this time. The test moves it only through Advance.
    platform::FakeClock clock(5000000);
    frmMain& main = EnterRoomOfHosts();
    // The stretch ticks the keep-alive itself: a tick of the running timer
    // would count the countdown down once more.
    main.Logic().Timers().SetOn(MainTimer::TimerKeepAlive, false);
    // The room forms match teams and its activity (900 seconds) began 300 seconds ago.
    cls_room& room = *Catalog().CurRoom;
    room.bAutoTeam = 1;
    room.autoWinTime = 900;
    // 900 seconds less the 300 already gone leaves 600, the value the countdown must show when the
    // team forms.
    room.btime = static_cast<int32_t>(ServerNowQuotient() - 300);
    frmEnterWar& bar = LoadedPanel<frmEnterWar>();
    // The room's fields were written directly, without a message from the server, so the bar has
    // to be told to choose its buttons again before Team2 is looked for.
    EnterWar().ShowEnterOrStart();
    ASSERT_TRUE(bar.Button(BarButton::Team2).isVisible());

    // Handed over before the click, so that the scenario is already in force when the request
    // arrives.
    PlayFile(links_->Scenario(), "queue.txt");
    Click(&bar.Button(BarButton::Team2));
    ASSERT_TRUE(
        bound_.WaitUntil("the room server receives the queue request (42)", [&] { return Sent(42).size() == 1; }));
    EXPECT_EQ(Sent(42).last(), (QStringList{"7", "1"}));
    ASSERT_TRUE(bound_.WaitUntil("the queue's box shows", [] { return TeamBoxShown(); }));
    // The state is 1 while queueing, 2 once the match team has formed, and 0 again after the
    // match's result, as the later checks show.
    EXPECT_EQ(GameStart().MatchQueueState, 1);
    EXPECT_EQ(MsgBoxAt(2)->lblNote->text(), QStringLiteral("正在进行配队,请稍候..."));

    PlayFile(links_->Scenario(), "matchteam.txt");
    ASSERT_TRUE(bound_.WaitUntil("the match team forms", [] { return Team().TeamKind == 2; }));
    EXPECT_FALSE(TeamBoxShown());
    EXPECT_EQ(GameStart().MatchQueueState, 2);
    EXPECT_EQ(Team().MySlot, 0);
    EXPECT_EQ(Team().TeamSlots[1].state, 3) << "present members of a match team count as ready";
    EXPECT_EQ(Team().TeamSlots[6].state, 1) << "a waiting member";
    EXPECT_EQ(HostTeam().seconds, QStringLiteral("600"));
    // One tick goes with each second: 600, 599, 598, 597.
    for (int tick = 0; tick < 3; ++tick) {
        clock.Advance(1000);
        main.TimerWork().KeepAliveWork().TimerKeepAlive_Timer();
    }
    EXPECT_EQ(HostTeam().seconds, QStringLiteral("597"));
    EXPECT_FALSE(test::SaveScreenshot(main, QStringLiteral("teamtraffic_match_team")).isEmpty());
}

// The queue forms a match team whose members are all present: the team's
// repaint runs the start check once for each of its eleven slots (each
// check fails here, so nothing starts).
TEST_F(TeamTrafficRoad, ACompleteMatchTeamChecksTheStartOncePerSlot) {
    int pathChecks = 0;
    // Replaces the passing check from SetUp before any team can form, so no call escapes the
    // count.
    GameFileChecks().checkGamePath = [&pathChecks](int32_t) {
        ++pathChecks;
        return false;
    };
    EnterRoomOfHosts();
    QString error;
    // Three leading fields, the first being the team kind 2, then ten for each member: slots 0, 1
    // and 5, so 3 + 3 * 10 = 33 fields.
    const std::optional<testkit::RoomScenario> complete = testkit::ParseRoomScenario(
        QStringLiteral("after 100\n"
                       "send 40 2|10|3|0|0|7|10001|tester_1|3|12|0|2|501|1|0|31|10031|队友阿强|5|9|0|0|501|"
                       "5|0|41|10041|对手小红|6|15|1|2|502\n"),
        &error);
    ASSERT_TRUE(complete) << error.toStdString();
    links_->Scenario().Play(*complete);
    ASSERT_TRUE(bound_.WaitUntil("the match team forms", [] { return Team().TeamKind == 2; }));
    ASSERT_TRUE(IsTeamGameBegin());
    // Only three slots are filled, yet the empty ones count as well. A path check made from
    // anywhere else would also raise the number and fail the test.
    EXPECT_EQ(pathChecks, kTeamSlotCount);
}

TEST_F(TeamTrafficRoad, TheRoomServersTeamTrafficReachesTheUser) {
    EnterRoomOfHosts();
    PlayFile(links_->Scenario(), "matchteam.txt");
    // The second scenario changes members of the team that the first one forms, so that team has
    // to stand before it is played.
    ASSERT_TRUE(bound_.WaitUntil("the match team forms", [] { return Team().TeamKind == 2; }));
    PlayFile(links_->Scenario(), "team.txt");
    ASSERT_TRUE(bound_.WaitUntil("the room's scenario has played", [&] { return links_->Scenario().Finished(); }));
    frmMsgBox* regroup = nullptr;
    const auto regroupShown = [&regroup] {
        // Boxes are numbered from 1 and a number may have no box. The search goes by text because
        // the box's number is not known beforehand, and it keeps the pointer for the checks that
        // follow.
        for (int16_t slot = 1; slot <= MsgBoxCount(); ++slot) {
            frmMsgBox* box = MsgBoxAt(slot);
            if (box && box->isVisible() && box->lblNote->text().startsWith(QStringLiteral("由于您的对手没来"))) regroup = box;
        }
        return regroup != nullptr;
    };
    ASSERT_TRUE(bound_.WaitUntil("the regroup box shows", regroupShown));
    // Real time passes before the label is read, so anything from 51 up is accepted instead of
    // exactly 60.
    EXPECT_GT(regroup->lblConter->text().toInt(), 50) << "its countdown starts at 60 seconds";
    EXPECT_EQ(Team().TeamSlots[6].state, 3) << "the waiting member got ready";
    EXPECT_FALSE(Team().TeamSlots[7].inUse) << "a member joined and left";
    EXPECT_EQ(Team().TeamCount, 4);
    EXPECT_EQ(Scores().ScoreCount, 1);
    EXPECT_EQ(Scores().At(1)->players.size(), 4);
    EXPECT_EQ(ViewerPage(), QStringLiteral("1/1"));
    EXPECT_EQ(GameStart().MatchQueueState, 0) << "the match ended with its result";
    EXPECT_TRUE(GameStart().flgKeyChanged);
    EXPECT_FALSE(test::SaveScreenshot(*regroup, QStringLiteral("teamtraffic_regroup_box")).isEmpty());
    EXPECT_TRUE(links_->Scenario().Log().isEmpty()) << links_->Scenario().Log().join('\n').toStdString();
}

TEST_F(TeamTrafficRoad, MalformedTeamTrafficIsDroppedAndTheClientRunsOn) {
    EnterRoomOfHosts("teambad.txt");
    ASSERT_TRUE(bound_.WaitUntil("the room's scenario has played", [&] { return links_->Scenario().Finished(); }));
    // The scenario being finished speaks for the server's side. This wait lets the client catch
    // up, since the checks below read the state and the log once, without waiting.
    ASSERT_TRUE(bound_.WaitUntil("the malformed host team is logged once",
                                 [&] { return log_.filter(QStringLiteral("RecMsg_52")).size() == 1; }));
    // Only the user's host team came through, without its out-of-range members.
    EXPECT_EQ(Team().TeamKind, 4);
    EXPECT_EQ(Team().MySlot, 0);
    // Slot 0 is left out because it holds the user himself.
    for (int slot = 1; slot < kTeamSlotCount; ++slot) EXPECT_FALSE(Team().TeamSlots[static_cast<size_t>(slot)].inUse) << slot;
    EXPECT_EQ(Team().TeamSlots[3].state, 0);
    EXPECT_EQ(Scores().ScoreCount, 0);
    // The counts are exact in both directions: a lower one means a malformed message passed
    // unnoticed, a higher one that a line was logged too often. The filter matches parts of a
    // line, which works because no handler name here is contained in another.
    const std::pair<const char*, int> lines[] = {{"RecMsg_40", 3}, {"RecMsg_41", 4}, {"RecMsg_44", 3},
                                                 {"RecMsg_49", 1}, {"RecMsg_52", 1}};
    for (const auto& [handler, count] : lines)
        EXPECT_EQ(log_.filter(QLatin1String(handler)).size(), count) << handler << "\n" << log_.join('\n').toStdString();
    EXPECT_TRUE(InRoom());
}

}  // namespace
}  // namespace korvath::road

