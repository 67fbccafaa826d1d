#include "launch/app/update_frm.h"

#include "client/support/widgets/WindowDrag.h"
#include "client/ui/SkinPalette.h"
#include "launch/core/StatusDots.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

// The window's pictures are compiled into the updater's static library.
static void InitPictures() { Q_INIT_RESOURCE(launch); }

namespace launcher {
namespace {

// The window is laid out in twips; 15 twips make a pixel.
constexpr int kTwipsPerPixel = 15;

QRect Twips(int left, int top, int width, int height) {
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel, height / kTwipsPerPixel};
}

constexpr int kLeftButton = 1;

int ButtonNumber(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

QLabel* TransparentLabel(QWidget* parent, const QRect& place) {
    auto* label = new QLabel(parent);
    label->setGeometry(place);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::HighlightedText);
    return label;
}

void DefaultMessageBox(QWidget* owner, const QString& text, UpdaterShell::Icon icon, const QString& title) {
    QMessageBox box(icon == UpdaterShell::Icon::Information ? QMessageBox::Information : QMessageBox::NoIcon,
                    title.isEmpty() ? QCoreApplication::applicationName() : title, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
}

}  // namespace

update_frm::update_frm(UpdateConfig config, UpdaterServices services, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), updater_(*this, std::move(config), std::move(services)),
      messageBox_(DefaultMessageBox) {
    setWindowTitle(QStringLiteral("launch"));
    BuildControls();
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &update_frm::Timer1_Timer);
}

update_frm::~update_frm() = default;

void update_frm::BuildControls() {
    InitPictures();
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setBrush(QPalette::Window, QPixmap(QStringLiteral(":/launch/background.png")));
    setPalette(look);

    lblMove = TransparentLabel(this, Twips(0, 0, 5295, 570));
    imgClose = new QLabel(this);
    imgClose->setGeometry(Twips(4920, 120, 210, 225));
    imgClose->setPixmap(QPixmap(QStringLiteral(":/launch/close.png")));

    LabTip = TransparentLabel(this, Twips(510, 1350, 4275, 255));
    LabTip->setAlignment(Qt::AlignCenter);
    lblUpdateFile = TransparentLabel(this, Twips(150, 930, 5085, 495));
    lblUpdateFile->setAlignment(Qt::AlignCenter);
    lblUpdateFile->hide();
    lblupdatetip = TransparentLabel(this, Twips(1350, 750, 2295, 255));
    lblupdatetip->setText(QStringLiteral("正在更新游戏，请稍候..."));
    lblupdatetip->hide();

    // The bar has colours of its own: left to inherit, its groove would show
    // the window's background picture.
    Picture1 = new QFrame(this);
    Picture1->setGeometry(Twips(510, 1680, 4275, 255));
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAutoFillBackground(true);
    Picture1->setBackgroundRole(QPalette::Window);
    QPalette bar = Picture1->palette();
    bar.setColor(QPalette::Window, QColor::fromRgb(korvath::palette::Groove));
    bar.setColor(QPalette::WindowText, QColor::fromRgb(korvath::palette::Frame));
    bar.setColor(QPalette::Highlight, QColor::fromRgb(korvath::palette::Accent));
    Picture1->setPalette(bar);
    Picture1->hide();
    Picture2 = new QFrame(Picture1);
    Picture2->setGeometry(Twips(0, 0, 405, 255));
    Picture2->setAutoFillBackground(true);
    Picture2->setBackgroundRole(QPalette::Highlight);

    lblurl = TransparentLabel(this, Twips(4440, 2040, 720, 180));
    QFont linkFont(QStringLiteral("宋体"), 9);
    linkFont.setUnderline(true);
    lblurl->setFont(linkFont);
    lblurl->setText(QStringLiteral("手动下载"));
    lblurl->adjustSize();
    lblurl->setCursor(Qt::PointingHandCursor);

    for (QWidget* control : {static_cast<QWidget*>(lblMove), static_cast<QWidget*>(imgClose),
                             static_cast<QWidget*>(lblurl)}) {
        control->installEventFilter(this);
    }
}

bool update_frm::Form_Load() {
    resize(Twips(0, 0, 5250, 2415).size());
    setFixedSize(size());
    lblurl->hide();
    if (!updater_.Load()) return false;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    Timer1.start();
    return true;
}

void update_frm::Init() { updater_.Init(); }

void update_frm::Timer1_Timer() {
    if (LabTip->isVisible()) {
        QString caption = LabTip->text();
        AdvanceStatusDots(caption, LabTipTag);
        LabTip->setText(caption);
    }
    updater_.PatchTimer();
}

void update_frm::PressImageDown(QWidget* image) {
    if (PressedImage) return;
    image->move(image->pos() + QPoint(1, 1));
    PressedImage = image;
}

void update_frm::PressImageUp(QWidget* image) {
    if (PressedImage && PressedImage == image) image->move(image->pos() - QPoint(1, 1));
    PressedImage = nullptr;
}

void update_frm::DragForm(int button) { korvath::FormMove(this, button, 0, 0, 0); }

void update_frm::SetStatus(const QString& text) {
    LabTip->setText(text);
    LabTipTag = QStringLiteral("3");
}

void update_frm::SetCaption(const QString& caption) { setWindowTitle(caption); }

void update_frm::ShowMessage(const QString& text, Icon icon, const QString& title) {
    messageBox_(this, text, icon, title);
}

void update_frm::MakeVisible() { show(); }

void update_frm::ShowDownloadLink() { lblurl->show(); }

void update_frm::ShowProgress(const QString& file, double fraction) {
    Picture1->show();
    lblUpdateFile->setText(file);
    lblUpdateFile->setVisible(!file.isEmpty());
    const int width = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * Picture1->width());
    Picture2->resize(width, Picture2->height());
}

void update_frm::SetFixedStatus(const QString& text) {
    LabTip->setText(text);
    // A count of dots as long as the text leaves the text alone.
    LabTipTag = QString::number(text.size());
}

void update_frm::EndProgram() {
    Timer1.stop();
    hide();
    emit ProgramEnded();
}

bool update_frm::eventFilter(QObject* watched, QEvent* event) {
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse) return QWidget::eventFilter(watched, event);
    const int button = ButtonNumber(mouse->button());
    if (watched == lblMove && event->type() == QEvent::MouseButtonPress) {
        DragForm(button);
        return true;
    }
    if (watched == imgClose && event->type() == QEvent::MouseButtonPress) {
        PressImageDown(imgClose);
        return true;
    }
    if (watched == imgClose && event->type() == QEvent::MouseButtonRelease) {
        PressImageUp(imgClose);
        if (button == kLeftButton && imgClose->rect().contains(mouse->position().toPoint())) updater_.Close();
        return true;
    }
    if (watched == lblurl && event->type() == QEvent::MouseButtonRelease && button == kLeftButton &&
        lblurl->rect().contains(mouse->position().toPoint())) {
        updater_.OpenDownloadPage();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void update_frm::closeEvent(QCloseEvent* event) {
    updater_.Close();
    event->accept();
}

}  // namespace launcher
