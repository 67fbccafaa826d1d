#include "client/social/widgets/frmCreateWarTeam.h"

#include "client/shellmain/ShellMainState.h"

#include <QFormLayout>
#include <QLineEdit>

namespace korvath::social {

frmCreateWarTeam::frmCreateWarTeam(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QLatin1String(kFormName));
    setWindowTitle(QStringLiteral("创建战队"));
    auto* layout = new QFormLayout(this);
    textWarTeamName = new QLineEdit(this);
    txtWarTeamInfo = new QLineEdit(this);
    layout->addRow(QStringLiteral("战队名称："), textWarTeamName);
    layout->addRow(QStringLiteral("战队公告："), txtWarTeamInfo);
    resize(320, 100);
    hide();
    ShellMainState& shell = ShellMain();
    shell.Forms.insert(QLatin1String(kFormName), this);
    shell.FormOpen.insert(QLatin1String(kFormName), true);
}

frmCreateWarTeam::~frmCreateWarTeam() {
    ShellMainState& shell = ShellMain();
    if (shell.Forms.value(QLatin1String(kFormName)) == this) {
        shell.Forms.remove(QLatin1String(kFormName));
        shell.FormOpen.remove(QLatin1String(kFormName));
    }
}

void frmCreateWarTeam::Display() {
    textWarTeamName->clear();
    txtWarTeamInfo->clear();
    if (const QWidget* main = qobject_cast<QWidget*>(ShellMain().Forms.value(QStringLiteral("frmmain")).data()))
        move(main->geometry().center() - rect().center());
    show();
    raise();
}

}  // namespace korvath::social
