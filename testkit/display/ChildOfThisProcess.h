#pragma once

class QProcess;

namespace testkit {

// `process`, once started, ends when this process ends, however it ends (a
// crash or a kill included): the system sends it SIGTERM then. Call before
// start, from the thread that starts it and outlives it (the system ties the
// signal to the starting thread).
void EndWithThisProcess(QProcess& process);

}  // namespace testkit
