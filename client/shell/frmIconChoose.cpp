#include "client/shell/frmIconChoose.h"

#include "client/shell/traymenuapi/TrayMenuService.h"
#include "client/ui/SkinPalette.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/PictureShape.h"
#include "client/ui/widgets/UiKitState.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace korvath::shell {
namespace {

Picture IconSkin(const QString& key) { return SkinImageList().Picture(key); }

}  // namespace

frmIconChoose::frmIconChoose(const QString& webHost)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), webHost_(webHost) {
    setObjectName(QLatin1String(kFormName));
    setMouseTracking(true);
    resize(traymenu::kMenuSize);
    for (int i = 0; i < traymenu::kItems; ++i) {
        auto* item = new QLabel(this);
        item->setMouseTracking(true);
        item->setAttribute(Qt::WA_TranslucentBackground);
        item->installEventFilter(this);
        items_[static_cast<size_t>(i)] = item;
        SetLook(i, QStringLiteral("1"));
        if (!item->pixmap().isNull()) item->resize(item->pixmap().size());
        item->move(traymenu::ItemPlace(i));
    }
    create();
    windowHandle()->installEventFilter(this);
    timer1_.setInterval(100);
    connect(&timer1_, &QTimer::timeout, this, [this] { Tick(QCursor::pos()); });
    timer1_.start();
    EnterForm(QLatin1String(kFormName), this);
    hide();
}

frmIconChoose::~frmIconChoose() {
    LeaveForm(QLatin1String(kFormName), this);
}

void frmIconChoose::SetLook(int index, const QString& look) {
    QLabel* item = items_[static_cast<size_t>(index)];
    item->setProperty("Tag", look);
    const Picture picture = IconSkin(traymenu::ItemPicture(index, look.toInt()));
    if (picture) item->setPixmap(QPixmap::fromImage(*picture));
    else item->clear();
    ShapeToPicture(*item, picture);
}

int frmIconChoose::IndexOf(QObject* item) const {
    for (int i = 0; i < traymenu::kItems; ++i) {
        if (items_[static_cast<size_t>(i)] == item) return i;
    }
    return -1;
}

bool frmIconChoose::HoldsCapture() const { return QWidget::mouseGrabber() == this; }

void frmIconChoose::TakeCapture() {
    if (QWidget* holder = QWidget::mouseGrabber(); holder && holder != this) holder->releaseMouse();
    grabMouse();
}

void frmIconChoose::TakeInputOnceShown() {
    if (!isVisible() || !windowHandle()->isExposed()) return;
    if (!Inside(QCursor::pos())) TakeCapture();
    grabKeyboard();
}

void frmIconChoose::Display(const QRect& beside) {
    QScreen* screen = QGuiApplication::screenAt(beside.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    move(traymenu::MenuPlace(beside, screen ? screen->availableGeometry() : QRect()));
    show();
    if (QWidget* holder = QWidget::mouseGrabber()) holder->releaseMouse();
    TakeCapture();
    grabKeyboard();
    timer1_.start();
    activateWindow();
    setFocus();
    raise();
}

void frmIconChoose::ShutDown() {
    if (HoldsCapture()) releaseMouse();
    if (QWidget::keyboardGrabber() == this) releaseKeyboard();
    hide();
    timer1_.stop();
}

void frmIconChoose::Tick(QPoint cursor) {
    if (isVisible() && !Inside(cursor) && !HoldsCapture()) TakeCapture();
}

void frmIconChoose::mouseMoveEvent(QMouseEvent* event) {
    const QPoint cursor = event->globalPosition().toPoint();
    if (!Inside(cursor)) {
        if (isVisible() && !HoldsCapture()) TakeCapture();
        return;
    }
    if (HoldsCapture()) releaseMouse();
    for (int i = 0; i < traymenu::kItems; ++i) {
        if (items_[static_cast<size_t>(i)]->property("Tag").toString() == QLatin1String("2")) SetLook(i, QStringLiteral("1"));
    }
}

void frmIconChoose::mousePressEvent(QMouseEvent* event) {
    if (!Inside(event->globalPosition().toPoint())) {
        ShutDown();
        return;
    }
    if (isVisible() && !HoldsCapture()) TakeCapture();
}

void frmIconChoose::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) ShutDown();
}

bool frmIconChoose::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose) TakeInputOnceShown();
        return false;
    }
    const int index = IndexOf(watched);
    if (index < 0) return QWidget::eventFilter(watched, event);
    auto* item = static_cast<QLabel*>(watched);
    switch (event->type()) {
    case QEvent::MouseMove: {
        if (!Inside(static_cast<QMouseEvent*>(event)->globalPosition().toPoint())) return true;
        std::array<QString, traymenu::kItems> looks;
        for (int i = 0; i < traymenu::kItems; ++i) looks[static_cast<size_t>(i)] = items_[static_cast<size_t>(i)]->property("Tag").toString();
        const std::array<QString, traymenu::kItems> after = traymenu::HoverLooks(looks, index);
        for (int i = 0; i < traymenu::kItems; ++i) {
            if (after[static_cast<size_t>(i)] != looks[static_cast<size_t>(i)]) SetLook(i, after[static_cast<size_t>(i)]);
        }
        return true;
    }
    case QEvent::MouseButtonPress:
        But_MouseDown(item);
        return true;
    case QEvent::MouseButtonRelease: {
        But_MouseUp(item);
        if (item->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            QPointer<frmIconChoose> self(this);
            traymenu::ItemClick(index, webHost_);
            if (self) ShutDown();
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void frmIconChoose::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (const Picture ground = IconSkin(QStringLiteral("exitmenu\\exitmenu.gif")); ground && !ground->isNull())
        painter.drawImage(0, 0, *ground);
    else
        painter.fillRect(rect(), QColor::fromRgb(palette::Slate));
}

void InstallTrayMenu(const QString& webHost) {
    ::korvath::frmIconChoose::SetDisplay([webHost](const QRect& beside) {
        auto* menu =
            qobject_cast<frmIconChoose*>(ProgramWindows().Forms.value(QLatin1String(frmIconChoose::kFormName)).data());
        if (!menu) menu = new frmIconChoose(webHost);
        menu->Display(beside);
    });
}

}  // namespace korvath::shell
