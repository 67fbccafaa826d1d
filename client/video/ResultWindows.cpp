#include "client/video/ResultWindows.h"

#include "client/shellmain/FormLoading.h"
#include "client/ui/WindowRegistry.h"
#include "client/video/frmLead.h"
#include "client/video/frmScore.h"

#include <QWidget>

namespace korvath {
namespace {

QWidget* MainWindow() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

}  // namespace

void InstallResultWindows() {
    SetFormLoad(QLatin1String(frmScore::kFormName), [] {
        if (QWidget* main = MainWindow()) new frmScore(main);
    });
    SetFormLoad(QLatin1String(frmLead::kFormName), [] {
        if (QWidget* main = MainWindow()) new frmLead(main);
    });
}

}  // namespace korvath
