#include "client/social/widgets/frmSearch.h"

#include "client/shellmain/ShellMainState.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace korvath::social {

frmSearch::frmSearch(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QLatin1String(kFormName));
    setWindowTitle(QStringLiteral("查找玩家"));
    auto* layout = new QFormLayout(this);
    const char* captions[] = {"昵称：", "Korvath代号：", "等级：", "状态："};
    for (int i = 0; i < 4; ++i) {
        lblInfo[i] = new QLabel(this);
        lblInfo[i]->setTextFormat(Qt::PlainText);
        layout->addRow(QString::fromUtf8(captions[i]), lblInfo[i]);
    }
    resize(300, 160);
    hide();
    ShellMainState& shell = ShellMain();
    shell.Forms.insert(QLatin1String(kFormName), this);
    shell.FormOpen.insert(QLatin1String(kFormName), true);
}

frmSearch::~frmSearch() {
    ShellMainState& shell = ShellMain();
    if (shell.Forms.value(QLatin1String(kFormName)) == this) {
        shell.Forms.remove(QLatin1String(kFormName));
        shell.FormOpen.remove(QLatin1String(kFormName));
    }
}

void frmSearch::Display(qint16 btype, bool flg) {
    displays.append({btype, flg});
    setWindowTitle(flg ? QStringLiteral("邀请加入战队") : QStringLiteral("添加好友"));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
}

void frmSearch::SetInfo(qint16 index, const QString& text) {
    if (index >= 0 && index < 4) lblInfo[index]->setText(text);
}

}  // namespace korvath::social
