#pragma once

namespace platform {

// What the display connection needs before the application object exists.
// The programs draw through Qt's X11 platform wherever an X display is
// named, XWayland on a Wayland desktop included: their window places, masks
// and child windows, and the window service that looks at other programs'
// windows, hold on X. A platform the user chose in QT_QPA_PLATFORM (or with
// -platform) stays.
// The client repaints small areas many times a second (the turning logo, the
// notice line): it hands its pictures to the X server through the connection
// instead of shared memory, which would cost a round trip to the server
// before every paint. A value the user set in QT_XCB_NO_MITSHM stays.
// Both are this program's own: the programs it starts get the user's
// environment (ChildEnvironment), not these.
void PrepareDisplay();

}  // namespace platform
