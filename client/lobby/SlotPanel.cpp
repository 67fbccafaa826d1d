#include "client/lobby/SlotPanel.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/ui/SkinPalette.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/HostedPanel.h"
#include "client/ui/widgets/PictureShape.h"
#include "client/ui/widgets/UiKitState.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace korvath {

SlotPanel::SlotPanel(const QString& formName, QSize size, const QString& background)
    : QWidget(qobject_cast<QWidget*>(mainwindow::PageArea())), formName_(formName), background_(background) {
    hide();
    resize(size);
    if (!background_.isEmpty()) ShapeToPicture(*this, SkinImageList().Picture(background_));
    EnterForm(formName_, this);
}

SlotPanel::~SlotPanel() {
    LeaveForm(formName_, this);
}

void SlotPanel::Display(QWidget* obj, int x_parent, int y_parent) {
    ShowHostedPanel(*this, container_, obj, x_parent, y_parent);
}

void SlotPanel::ShutDown() {
    QWidget* main = window();
    if (main && main != this && main->isVisible() && main->windowState() == Qt::WindowNoState && !IsWar3Foreground())
        main->setFocus();
    container_ = nullptr;
    hide();
}

void SlotPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Picture ground = background_.isEmpty() ? Picture() : SkinImageList().Picture(background_);
    if (ground && !ground->isNull()) {
        painter.drawImage(0, 0, *ground);
        return;
    }
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor::fromRgb(palette::Slate));
    shade.setColorAt(1, QColor::fromRgb(palette::Night));
    painter.fillRect(rect(), shade);
    painter.setPen(QColor::fromRgb(palette::Frame));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace korvath
