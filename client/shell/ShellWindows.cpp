#include "client/shell/ShellWindows.h"

#include "client/shell/PlayerCardCalls.h"
#include "client/shell/frmIconChoose.h"
#include "client/shell/frmPlayerInfo.h"
#include "client/shell/frmTips.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"
#include "client/ui/WindowRegistry.h"

namespace korvath {
namespace {

QWidget* MainWindow() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

frmPlayerInfo* Card() { return qobject_cast<frmPlayerInfo*>(LoadedForm(frmPlayerInfo::kFormName)); }

// The card, loaded on its first use.
frmPlayerInfo* LoadedCard() {
    LoadForm(QLatin1String(frmPlayerInfo::kFormName));
    return Card();
}

}  // namespace

void InstallShellWindows(const QString& webHost) {
    shell::InstallTrayMenu(webHost);
    InstallNoticePopup();
    SetFormLoad(QLatin1String(frmPlayerInfo::kFormName), [] {
        if (QWidget* main = MainWindow()) new frmPlayerInfo(main);
    });
    PlayerCardCalls card;
    card.visible = [] { return Card() && Card()->isVisible(); };
    card.caption = [] { return Card() ? Card()->Card().Caption() : QString(); };
    card.left = [] { return Card() ? Card()->x() : 0; };
    card.top = [] { return Card() ? Card()->y() : 0; };
    card.showPlayerInfo = [](int index, int32_t x, int32_t y) {
        if (frmPlayerInfo* w = LoadedCard()) w->Card().ShowPlayerInfo(index, x, y);
    };
    card.showBaseInfo = [](const QString& name, int32_t x, int32_t y) {
        if (frmPlayerInfo* w = LoadedCard()) w->Card().ShowBaseInfo(name, x, y);
    };
    card.hide = [] {
        if (Card()) Card()->hide();
    };
    InstallPlayerCardCalls(std::move(card));
}

}  // namespace korvath
