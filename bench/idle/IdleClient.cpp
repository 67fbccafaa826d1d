/*
 * Runs the client inside its own process and plays a user who brings it to one of the idle scenes,
 * then takes no further step. RunIdleClient prepares the process, starts the client and hands the
 * list that StepsTo builds to a ScriptedUser, whose timer first fires once app.exec() turns the
 * event loop. The steps keep no widgets between polls; they look up the client's windows and state
 * afresh through its global accessors. Progress goes to standard output, for a parent to read, and
 * diagnostics to standard error.
 */
#include "IdleClient.h"
#include "TrayScene.h"
#include "VideoScene.h"

#include "client/app/Main.h"
#include "client/app/frmMain.h"
#include "client/catalog/GameTable.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/start/GameStart.h"
#include "client/net/NetState.h"
#include "client/net/NW_clsNetWork.h"
#include "client/shell/WebPopup.h"
#include "client/shellmain/MainTimers.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/frmLogin.h"
#include "client/support/ErrorLog.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/iButton.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/process/ProgramStart.h"
#include "platform/process/TerminationRequest.h"
#include "platform/webengine/WebEngineBrowser.h"
#include "platform/window/DisplaySetup.h"
#include "testkit/common/UserInput.h"
#include "testkit/war3/SampleWar3Folder.h"
#include "testkit/war3/War3Scope.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstdio>
#include <iterator>

namespace idlebench {
namespace {

// "新手区一", the room of the sample population: its players talk, come and go.
constexpr int16_t kRoom = 11;
// Indexed by the value of IdleScene, so the order must follow the enum: "war3" at index 3 is
// War3Running. A scene added without its name here would make SceneName read past the end.
constexpr const char* kNames[] = {"popup", "nopopup", "room", "war3", "tray", "video", "videotray"};

using testkit::Click;
using testkit::Enter;
using testkit::Type;

korvath::frmMain* MainWindow() {
    return qobject_cast<korvath::frmMain*>(
        korvath::ProgramWindows().Forms.value(QLatin1String(korvath::frmMain::kFormName)).data());
}

// The user's steps, each taken once its condition holds; a poll of 100 ms
// that stops for good after the last step, so it costs nothing while the
// client sits. Each step it waits for is named on standard output
// ("waiting for: <what>"), so that a parent that gives up says which; the
// user itself never gives up.
class ScriptedUser : public QObject {
public:
    using Step = SceneStep;

    explicit ScriptedUser(QList<Step> steps) : steps_(std::move(steps)) {
        connect(&poll_, &QTimer::timeout, this, [this] { Advance(); });
        poll_.start(100);
        // Reads the first step, so the list must not be empty; StepsTo starts with its three login
        // steps for any scene.
        SayAwaited();
    }

private:
    void Advance() {
        const qsizetype from = next_;
        // Takes as many steps in one tick as are ready: a step whose condition is always true acts
        // right after the one before it, and a step not yet ready holds back those behind it.
        while (next_ < steps_.size() && steps_[next_].ready()) {
            if (steps_[next_].act) steps_[next_].act();
            ++next_;
        }
        if (next_ < steps_.size()) {
            // Only after progress, so a step that is waited for is named once and not every 100
            // ms.
            if (next_ != from) SayAwaited();
            return;
        }
        poll_.stop();
        PrintRunningTimers();
        std::printf("ready\n");
        std::fflush(stdout);
        // Again as the measured interval begins, after the parent's settle time.
        bool ok = false;
        // In seconds; unset, not a number, zero or negative falls back to 10, so "3" gives 3000 ms
        // and "x" gives 10000.
        const int settle = qEnvironmentVariableIntValue("KORVATH_IDLE_SETTLE", &ok);
        QTimer::singleShot((ok && settle > 0 ? settle : 10) * 1000, [] {
            PrintRunningTimers();
            PrintShownWebViews();
        });
    }

    void SayAwaited() const {
        std::printf("waiting for: %s\n", steps_[next_].what);
        std::fflush(stdout);
    }

    // The main window's timers that tick while the client sits (a timer
    // that is on but rests wakes nobody), for the reader of a result that
    // misses its goal.
    static void PrintRunningTimers() {
        korvath::MainTimers& timers = MainWindow()->Logic().Timers();
        QStringList running;
        for (int k = 0; k < korvath::MainTimers::kCount; ++k) {
            const auto timer = static_cast<korvath::MainTimer>(k);
            if (timers.IsTicking(timer))
                running << QStringLiteral("%1 (%2 ms)").arg(korvath::MainTimers::Name(timer)).arg(timers.Timer(timer).interval());
        }
        std::fprintf(stderr, "main timers running: %s\n", qPrintable(running.join(QStringLiteral(", "))));
    }

    // The web views on screen, each of which the web engine keeps drawing.
    static void PrintShownWebViews() {
        QStringList shown;
        for (QWidget* widget : QApplication::allWidgets()) {
            // isVisible() is false as well for a view whose window is hidden, so a page that went
            // to the tray with its window is not listed.
            if (!widget->inherits("QWebEngineView") || !widget->isVisible()) continue;
            shown << QStringLiteral("%1 in %2").arg(widget->property("url").toUrl().path(),
                                                    widget->window()->objectName());
        }
        std::fprintf(stderr, "web views shown: %s\n", qPrintable(shown.join(QStringLiteral(", "))));
    }

    QList<Step> steps_;
    qsizetype next_ = 0;
    QTimer poll_;
};

// Scenes share a growing prefix, and the function returns once the list reaches the asked one: 3
// steps for PopupShown, 5 for PopupClosed, 7 for RoomPage, 9 for War3Running. The tray scenes
// branch off before the popup is closed, since StepsToTray needs it open.
QList<ScriptedUser::Step> StepsTo(IdleScene scene, const QString& programFolder) {
    using namespace korvath;
    const auto popup = [] { return MainWindow() ? MainWindow()->findChild<WebPopup*>() : nullptr; };
    QList<ScriptedUser::Step> steps{
        {"the login window and the advertisement list",
         [programFolder] {
             frmLogin* login = LoginWindow();
             NW_clsNetWork* game = Net().GameNet.get();
             // A missing file has size 0 for QFile, so an absent and an empty list both keep the
             // user waiting.
             return login && login->isVisible() && game && game->GetConnectState() == 7 &&
                    QFile(programFolder + QStringLiteral("/files/ad.xml")).size() > 0;
         },
         [] {
             frmLogin* login = LoginWindow();
             // Emptied first, so that text the fields already hold does not mix with the typed
             // name and password.
             login->txtUserName->clear();
             login->txtPwd->clear();
             Type(login->txtUserName, QStringLiteral("tester_1"));
             Type(login->txtPwd, QStringLiteral("test1234"));
             Enter(login->txtPwd);
         }},
        {"the main window after the login",
         [popup] { return MainWindow() && MainWindow()->isVisible() && ShellMain().MyInfo.chatId > 0 && popup(); },
         {}},
        {"the advertisement in the popup",
         [popup] { return popup()->NavigationState() == QLatin1String("2"); }, {}},
    };
    if (scene == IdleScene::PopupShown) return steps;
    if (scene == IdleScene::PopupInTray) return steps + StepsToTray();
    if (scene == IdleScene::AfterVideoInTray) return steps + StepsThroughAVideo(programFolder) + StepsToTray();
    steps.append({"the popup's close button", [] { return true; }, [popup] { Click(popup()->CloseButton()); }});
    steps.append({"the popup closed", [popup] { return !popup()->isVisible(); }, {}});
    if (scene == IdleScene::PopupClosed) return steps;
    if (scene == IdleScene::AfterVideo) return steps + StepsThroughAVideo(programFolder);
    steps.append({"the room list", [] { return true; }, [] { StartRoomEntry(1, kRoom); }});
    steps.append({"the room page", [] { return InRoom() && Catalog().CurRoomId == kRoom; }, {}});
    if (scene == IdleScene::RoomPage) return steps;
    steps.append({"War3's folder", [] { return true; },
                  [programFolder] {
                      // The folder must be set before StartGame; it lies under programFolder,
                      // which RunIdleClient passes to SeeOnlyTheWar3sUnder.
                      GameCfg* war3 = UserConfig().GameCfgList.Write(1);
                      war3->gamepath =
                          testkit::MakeSampleWar3Folder(programFolder + QStringLiteral("/games/Warcraft III"));
                      GameStart().flgKeyChanged = true;
                      StartGame(Catalog().CurGameId, false);
                  }});
    steps.append({"War3 started", [] { return Catalog().GameList.at(1)->runState == 2; }, {}});
    return steps;
}

}  // namespace

QString SceneName(IdleScene scene) { return QLatin1String(kNames[static_cast<int>(scene)]); }

// The comparison is exact, case included; an unknown name answers false and leaves *scene as it
// was.
bool SceneFromName(const QString& name, IdleScene* scene) {
    for (int k = 0; k < static_cast<int>(std::size(kNames)); ++k) {
        if (name == QLatin1String(kNames[k])) {
            *scene = static_cast<IdleScene>(k);
            return true;
        }
    }
    return false;
}

int RunIdleClient(int argc, char** argv, IdleScene scene, const QString& programFolder) {
    // As the program's own main does.
    platform::KeepStartEnvironment();
    std::signal(SIGPIPE, SIG_IGN);
    platform::PrepareWebEngine();
    platform::PrepareDisplay();
    QApplication app(argc, argv);
    // Without it Qt would leave the event loop when the last visible window closes, even though
    // the client may live on in the tray.
    app.setQuitOnLastWindowClosed(false);
    const platform::TerminationRequest termination(korvath::CloseClient);
    platform::SetProgramFolder(programFolder);
    // A War3 another program runs on the machine would make the start refuse.
    testkit::SeeOnlyTheWar3sUnder(programFolder);
    korvath::Main({QStringLiteral("launch")});
    // Created after Main, and it must live through exec(), for its timer drives the steps.
    ScriptedUser user(StepsTo(scene, programFolder));
    const int code = app.exec();
    korvath::ReleaseStartup();
    return code;
}

}  // namespace idlebench
