#include "client/shellmain/ProgramEnd.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace korvath {

namespace {

ProgramEndHook& Hook() {
    static ProgramEndHook hook;
    return hook;
}

}  // namespace

void SetProgramEndHook(ProgramEndHook hook) { Hook() = std::move(hook); }

void EndProgram() {
    if (Hook()) {
        Hook()();
        return;
    }
    // Queued, so that an end asked for before the event loop runs (the start
    // routine's checks) still ends it as soon as it starts. exit(), not quit():
    // quit() first asks every window to close and gives up when one refuses,
    // and the client's windows answer a close by hiding.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace korvath
