#include "client/game/maps/MapDownCalls.h"

#include "client/game/maps/MapDownWindow.h"
#include "client/shellmain/FormCalls.h"
#include "client/support/ErrorLog.h"

#include <QApplication>

namespace korvath {
namespace {

// Windows exist only in a program with widgets; logic run without them (its
// tests) reaches the call, which then logs and does nothing.
void Load() {
    if (!LoadedForm(MapDownWindow::kFormName) && qobject_cast<QApplication*>(QCoreApplication::instance()))
        MapDownWindow::Loaded();
}

}  // namespace

void frmMapDown::Display(const QString& mapname, const QString& httpurl, int32_t fileLen, const QString& md5,
                         const QString& filepath) {
    Load();
    QObject* window = LoadedForm(MapDownWindow::kFormName);
    if (!window || !QMetaObject::invokeMethod(window, "Display", Qt::DirectConnection, Q_ARG(QString, mapname),
                                              Q_ARG(QString, httpurl), Q_ARG(int, fileLen), Q_ARG(QString, md5),
                                              Q_ARG(QString, filepath))) {
        WriteLog(QStringLiteral("Display  frmMapDown:  the window is not loaded or has no such call"));
    }
}

void frmMapDown::ShutDown() {
    // A window never loaded has nothing to end or hide.
    if (LoadedForm(MapDownWindow::kFormName)) CallForm(MapDownWindow::kFormName, "ShutDown");
}

}  // namespace korvath
