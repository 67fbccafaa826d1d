#include "client/shellmain/ProgramEnd.h"

#include <QCoreApplication>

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
    QCoreApplication::exit(0);
}

}  // namespace korvath
