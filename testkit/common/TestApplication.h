#pragma once

#include <QCoreApplication>

namespace testkit {

// The test program's application object, so that sockets and timers have an
// event loop: the one the program already made (a window test's), otherwise a
// core application made at the first call. Header-only, so that any test
// folder can use it without linking the stand-in servers.
inline QCoreApplication& TestApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance()) return *existing;
    static int argc = 1;
    static char name[] = "korvath-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

}  // namespace testkit
