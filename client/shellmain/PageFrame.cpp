#include "client/shellmain/PageFrame.h"

#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/SkinPalette.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/PictureShape.h"
#include "client/ui/widgets/UiKitState.h"

#include <QLinearGradient>
#include <QPainter>

namespace korvath {

QObject* PageInstance(const char* formName) {
    return ProgramWindows().Forms.value(QLatin1String(formName)).data();
}

PageFrame::PageFrame(const QString& formName, int16_t tab, const QString& ground)
    : QWidget(qobject_cast<QWidget*>(mainwindow::PageArea())), formName_(formName), tab_(tab), ground_(ground) {
    hide();
    ShapeToPicture(*this, SkinImageList().Picture(ground_));
    EnterForm(formName_, this);
}

PageFrame::~PageFrame() {
    LeaveForm(formName_, this);
}

void PageFrame::ShowInPageArea() {
    if (auto* area = qobject_cast<QWidget*>(mainwindow::PageArea())) {
        if (parentWidget() != area) setParent(area);
        setGeometry(area->rect());
    }
    mainwindow::ShowPageArea(true);
    show();
    raise();
}

void PageFrame::Display() {
    ShellMainState& shell = ShellMain();
    if (shell.CurPage == this) return;
    if (shell.CurPage) ShutDownPage(shell.CurPage);
    ShowInPageArea();
    mainwindow::SetRoomTitle(tab_, TabCaption(), this);
    if (ShowsBackButton()) mainwindow::SetBackVisible(true);
    shell.CurPage = this;
}

void PageFrame::ShutDown() { hide(); }

void PageFrame::HidePageAreaUnlessPageCurrent() {
    QObject* current = ShellMain().CurPage;
    if (!current || current == ProgramWindows().Forms.value(QStringLiteral("frmmain"))) mainwindow::ShowPageArea(false);
}

void PageFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (const Picture picture = SkinImageList().Picture(ground_); picture && !picture->isNull()) {
        painter.drawImage(0, 0, *picture);
        return;
    }
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor::fromRgb(palette::Slate));
    ground.setColorAt(1, QColor::fromRgb(palette::Night));
    painter.fillRect(rect(), ground);
    painter.setPen(QColor::fromRgb(palette::Frame));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace korvath
