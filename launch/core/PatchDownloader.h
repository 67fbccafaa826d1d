#pragma once

#include "launch/core/PatchTransfer.h"
#include "platform/net/SocketControl.h"

#include <functional>
#include <memory>

namespace launcher {

class UpdaterShell;

// Fetches the offered patch package into the patch folder over one TCP
// connection: picks a source, and on every 500 ms tick watches the
// connection, sends the request, reconnects after a loss and moves to another
// source after a connect time-out or a refused reply. The values it keeps are
// the run's (UpdateRun()).
class PatchDownloader {
public:
    struct Events {
        std::function<void()> complete;        // the whole package is in PatchFile
        std::function<void()> networkFailure;  // no source answers: the run ends
        // PatchFile cannot be made or written: no source is to blame. The
        // path of what holds the name refused (PatchFile, or its folder),
        // the reason for the log and the user's words.
        std::function<void(const QString& path, const QString& reason, const QString& words)> notStored;
    };

    PatchDownloader(UpdaterShell& shell, platform::SocketFactory sockets, Events events);
    ~PatchDownloader();

    // True when a connection attempt was started or one is under way, or
    // when the package could not be kept (said through notStored before any
    // source is asked); false when no patch is offered, no source can be used
    // or the source's URL names no file that may go into the patch folder.
    bool StartPatchDownload();
    // One tick of the connection machine.
    void Timer1_Timer();
    // Closes the connection; the file stays as far as it got.
    void Cancel();

private:
    void Winsock1_DataArrival(int bytesTotal);
    bool Connected() const;
    void Connect();
    // Sends the request on the standing connection, or hands over a file
    // that is complete already.
    void Request();
    // After a connect time-out or a refused reply: the next usable source,
    // or the end when attempts or sources run out.
    void SwitchSource();
    int NextSource() const;
    void UseSource(int index);
    void Complete();
    void GiveUp();

    UpdaterShell& shell_;
    platform::SocketFactory sockets_;
    Events events_;
    std::unique_ptr<platform::SocketControl> Winsock1;
    PatchTransfer transfer_;
};

}  // namespace launcher
