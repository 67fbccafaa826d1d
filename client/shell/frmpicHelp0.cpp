#include "client/shell/frmpicHelp0.h"

#include "client/shellmain/MainWindowCalls.h"
#include "client/ui/SkinPalette.h"

#include <QLabel>

namespace korvath {

frmpicHelp0::frmpicHelp0() : PageFrame(QLatin1String(kFormName), 0) {
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setGeometry(24, 16, 400, 28);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(12);
    font.setBold(true);
    title_->setFont(font);
    title_->setStyleSheet(QStringLiteral("color: #%1;").arg(palette::Text, 6, 16, QLatin1Char('0')));
}

void frmpicHelp0::Display(int16_t index) {
    index_ = index;
    title_->setText(index == 2 ? QStringLiteral("奖品介绍") : QStringLiteral("帮助中心"));
    const bool wasHidden = !isVisible();
    ShowInPageArea();
    if (wasHidden) mainwindow::SetBackVisible(true);
}

void frmpicHelp0::ShutDown() {
    hide();
    HidePageAreaUnlessPageCurrent();
}

}  // namespace korvath
