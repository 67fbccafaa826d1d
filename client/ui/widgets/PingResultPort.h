#pragma once

#include <QObject>
#include <cstdint>

namespace korvath {

// Where the replay library's ping results enter the client. The library calls
// in on its own thread; each result is queued to the window thread, in
// arrival order, and handed there to the main window as WM_PINGRESULT. The
// caller never waits for the handler, so the library can stop its thread at
// any time.
class PingResultPort final : public QObject {
public:
    // Opens the one port on the calling thread, the window thread; results
    // that come before are dropped, as no window could take them. The port
    // belongs to the application object and closes when it ends; the next
    // Open under a later application opens a new one.
    static void Open();
    // Any thread.
    static void Post(uint32_t ip, int32_t ms);
    // The same in the shape of the library's result callback; `context` is not used.
    static void Callback(void* context, uint32_t ip, int32_t ms);

private:
    explicit PingResultPort(QObject* owner);
    ~PingResultPort() override;
};

}  // namespace korvath
