// The client program `Korvath`, started by the updater `launch`.
#include "client/shellmain/Main.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The program ends through its one end point, not when a window closes.
    app.setQuitOnLastWindowClosed(false);
    korvath::Main(app.arguments().mid(1));
    const int code = app.exec();
    korvath::ReleaseStartup();
    return code;
}
