#include "client/shellmain/ProgramEnd.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace korvath {

namespace {

ProgramEndHook& Hook() {
    static ProgramEndHook hook;
    return hook;
}

int& Code() {
    static int code = 0;
    return code;
}

}  // namespace

void SetProgramEndHook(ProgramEndHook hook) { Hook() = std::move(hook); }

int EndProgramCode() { return Code(); }

void EndProgram() { EndProgramWith(0); }

void EndProgramWith(int exitCode) {
    Code() = exitCode;
    if (Hook()) {
        Hook()();
        return;
    }
    // Queued, so that an end asked for before the event loop runs (the start
    // routine's checks) still ends it as soon as it starts. exit(), not quit():
    // quit() first asks every window to close and gives up when one refuses,
    // and the client's windows answer a close by hiding.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

}  // namespace korvath
