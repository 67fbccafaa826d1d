#include "client/shell/WebPopup.h"

#include "client/shell/ShellFocus.h"
#include "client/shell/webapi/PageAddress.h"
#include "client/shell/webapi/WindowMask.h"
#include "client/shellmain/UrlOpener.h"
#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "platform/clock/Clock.h"
#include "platform/web/WebBrowser.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace korvath {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kFrameWidth = 20;   // the window is this much wider than its page
constexpr int kFrameHeight = 40;  // and this much higher, the title line included
constexpr QSize kTitleSize(265, 25);

Picture Skin(const char* key) { return SkinImageList().Picture(QString::fromUtf8(key)); }

}  // namespace

WebPopup::WebPopup(QWidget* parent, const QString& webHost) : SkinnedWindow(parent), webHost_(webHost) {
    setObjectName(QLatin1String(kFormName));
    setAutoFillBackground(true);
    initFrame();
    EnterForm(QLatin1String(kFormName), this);
    SubFormClass(QLatin1String(kFormName), this);
}

WebPopup::~WebPopup() {
    LeaveForm(QLatin1String(kFormName), this);
}

QWidget* WebPopup::Browser() const { return web_ ? web_->Widget() : nullptr; }

platform::WebBrowser& WebPopup::Web() {
    // Made with the first page: the engine starts only when a page is shown.
    if (web_) return *web_;
    web_ = platform::CreateWebBrowser(this, {webHost_, [](const QString& address) { return OpenUrl(address); },
                                             [](const QString& line) { WriteLog(QStringLiteral("frmWeb:  ") + line); }});
    connect(web_, &platform::WebBrowser::NavigateComplete2, this, &WebPopup::Arrived);
    connect(web_, &platform::WebBrowser::NavigateError, this, &WebPopup::Failed);
    web_->Widget()->setContextMenuPolicy(Qt::NoContextMenu);
    web_->Widget()->hide();
    return *web_;
}

void WebPopup::initFrame() {
    hide();
    resize(480, 340);
    SetBackground(Skin("web\\web.gif"));
    lblTitle_ = new QLabel(this);
    lblTitle_->setTextFormat(Qt::PlainText);
    lblTitle_->setAlignment(Qt::AlignCenter);
    lblTitle_->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(12);
    lblTitle_->setFont(font);
    QPalette palette = lblTitle_->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 255, 255));
    lblTitle_->setPalette(palette);
    lblTitle_->resize(kTitleSize);
    lblTitle_->installEventFilter(this);
    imgWebBut_ = new iButton(this);
    imgWebBut_->SetMouseInPic(Skin("btn\\closeXX2.gif"));
    imgWebBut_->SetMouseOutPicSized(Skin("btn\\closeXX1.gif"));
    connect(imgWebBut_, &iButton::Click, this, &WebPopup::HidePage);
    if (const Picture icon = Skin("icon\\frmweb.ico")) setWindowIcon(QIcon(QPixmap::fromImage(*icon)));
}

void WebPopup::ShowPage(const WebPopupRequest& request) {
    hide();
    QWidget* browser = Web().Widget();
    browser->hide();
    state_.Start();
    browser->setProperty("Tag", state_.Tag());
    browser->setGeometry(10, 30, request.w, request.h);
    setProperty("Tag", request.tag);
    resize(request.w + kFrameWidth, request.h + kFrameHeight);
    // The frame's picture is stretched over the whole window, smoothly.
    if (const Picture back = Skin("web\\web.gif")) {
        SetBackground(std::make_shared<const QImage>(back->scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    lblTitle_->move((request.w - lblTitle_->width()) / 2, 4);
    lblTitle_->setText(request.title);
    ApplyOutline();
    imgWebBut_->move(width() - imgWebBut_->width() - 6, 4);
    imgWebBut_->raise();
    lblTitle_->raise();
    loaded_ = WithTick(request.url, platform::TimeGetTime());
    web_->Navigate(loaded_);
    move(request.x / kTwipsPerPixel, request.y / kTwipsPerPixel);
    show();
    raise();
}

void WebPopup::ApplyOutline() {
    const Picture corners = Skin("reuse\\mode.bmp");
    ShapeTo(std::make_shared<const QImage>(GetKekPic(corners.get(), size())));
}

void WebPopup::HidePage() {
    FocusMainWindowWhenAllowed();
    hide();
}

void WebPopup::Arrived() {
    if (!state_.Arrived()) return;
    web_->Widget()->setProperty("Tag", state_.Tag());
    web_->Widget()->show();
}

void WebPopup::Failed() {
    if (!state_.Failed()) return;
    web_->Widget()->setProperty("Tag", state_.Tag());
    web_->Widget()->hide();
}

bool WebPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblTitle_ && event->type() == QEvent::MouseButtonDblClick) {
        HidePage();
        return true;
    }
    return SkinnedWindow::eventFilter(watched, event);
}

}  // namespace korvath
