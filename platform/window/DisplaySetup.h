#pragma once

namespace platform {

// What the display connection needs before the application object exists.
// The client repaints small areas many times a second (the turning logo, the
// notice line): it hands its pictures to the X server through the connection
// instead of shared memory, which would cost a round trip to the server
// before every paint. A value the user set in QT_XCB_NO_MITSHM stays.
void PrepareDisplay();

}  // namespace platform
