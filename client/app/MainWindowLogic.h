#pragma once

#include "client/app/MainLibraries.h"
#include "client/shellmain/MainTimers.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace korvath {

class MainFrameView;
class fileDownload;

// The main window's loading, set-up and shutdown, apart from the window
// itself (MainFrameView). Loading completes the client's start after the
// first login; the shutdown ends the program.
class MainWindowLogic {
public:
    static constexpr const char* kCaption = " Korvath对战平台 ";
    static constexpr const char* kDesignCaption = "Korvath对战平台";

    // `webHost` is the platform's web host ("host" or "host:port").
    MainWindowLogic(MainFrameView& view, MainLibraries libraries, QString webHost);
    ~MainWindowLogic();

    // Once per run, after the first login: every step is guarded on its
    // own, a failing one is logged and the next runs.
    void Form_Load();
    // Size, skin, places, timers, the first two web requests, the centring
    // on the first run, the tray icon and the subclassing; after every login.
    void initFrame();
    // The program's end: every step in order, each guarded on its own, then
    // the program-end point. Runs once; a close request during it is ignored.
    void Form_Unload();
    bool Unloading() const { return unloading_; }

    // The window's size changed: back to the fixed size, logged.
    void Form_Resize();
    // A drag of the window ended: the top rule.
    void AfterDrag();

    MainTimers& Timers() { return timers_; }
    const QString& WebHost() const { return webHost_; }
    ReplayLibraryApi* Replay() const { return libraries_.replay; }
    // The libraries it ends with the program; a test puts a recorder in front of one.
    MainLibraries& Libraries() { return libraries_; }
    fileDownload& httpDown() { return *httpDown_; }

    QStringList NoticeLines;
    int16_t VideoRoomId = 0;  // the room behind quick room button 1
    int16_t PrizeRoomId = 0;  // the room behind quick room button 2

private:
    // Runs one step; a failure (its reason) is logged as an error-trap line
    // of `where` and does not stop the caller.
    static void Step(const char* where, int number, const std::function<std::optional<QString>()>& step);
    void SetVideoRoom();
    void SetPrizeRoom();
    QString WebUrl(const QString& path) const;
    static bool InProgramFolder(const QString& fileName);

    MainFrameView& view_;
    MainLibraries libraries_;
    QString webHost_;
    MainTimers timers_;
    std::unique_ptr<fileDownload> httpDown_;
    bool unloading_ = false;
};

}  // namespace korvath
