#include "client/shell/WebPopup.h"

#include "client/shell/webapi/WebPicture.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/support/fileDownload.h"
#include "platform/clock/Clock.h"

#include <QLabel>
#include <QPixmap>

namespace korvath {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kFrameWidth = 20;   // the window is this much wider than its page
constexpr int kFrameHeight = 40;  // and this much higher, the title included
constexpr int kTitleHeight = 28;

}  // namespace

WebPopup::WebPopup(QWidget* parent) : QWidget(parent) {
    setObjectName(QLatin1String(kFormName));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x16, 0x2a, 0x4a));
    palette.setColor(QPalette::WindowText, QColor(0x00, 0xff, 0xff));
    setPalette(palette);
    title_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignCenter);
    page_ = new QLabel(this);
    page_->setTextFormat(Qt::PlainText);
    page_->setAlignment(Qt::AlignCenter);
    page_->setWordWrap(true);
    page_->setAutoFillBackground(true);
    QPalette pagePalette = page_->palette();
    pagePalette.setColor(QPalette::Window, QColor(0x0b, 0x17, 0x2c));
    page_->setPalette(pagePalette);
    http_ = new fileDownload(this);
    connect(http_, &fileDownload::DataArrive, this,
            [this](qint16 State, const QString& Tag, qint32, const QString&, const QByteArray& dData) {
                Arrived(State, Tag, dData);
            });
    hide();
    ShellMainState& shell = ShellMain();
    shell.Forms.insert(QLatin1String(kFormName), this);
    shell.FormOpen.insert(QLatin1String(kFormName), true);
}

WebPopup::~WebPopup() {
    ShellMainState& shell = ShellMain();
    if (shell.Forms.value(QLatin1String(kFormName)) == this) shell.Forms.remove(QLatin1String(kFormName));
}

bool WebPopup::ShowsPicture() const { return !page_->pixmap().isNull(); }

void WebPopup::ShowPage(const WebPopupRequest& request) {
    hide();
    http_->Cancel();
    resize(request.w + kFrameWidth, request.h + kFrameHeight);
    title_->setGeometry(0, 4, width(), kTitleHeight - 8);
    title_->setText(request.title);
    page_->setGeometry(kFrameWidth / 2, kTitleHeight, request.w, request.h);
    page_->clear();
    caption_ = request.title;
    // A tick keeps caches from answering with an older page.
    const QChar joint = request.url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    fetched_ = request.url + joint + QStringLiteral("t=") + QString::number(platform::TimeGetTime());
    ++request_;
    http_->Execute(fetched_, 2, QStringLiteral("page_%1").arg(request_), {}, ReplyKind::Picture);
    move(request.x / kTwipsPerPixel, request.y / kTwipsPerPixel);
}

void WebPopup::Arrived(qint16 State, const QString& Tag, const QByteArray& data) {
    if (Tag != QStringLiteral("page_%1").arg(request_) || (State != 11 && State != 12)) return;
    QString why;
    const std::optional<QImage> picture = State == 12 ? DecodeWebPicture(data, &why) : std::nullopt;
    if (picture) {
        page_->setPixmap(QPixmap::fromImage(*picture));
    } else {
        // The reason names no address: the address may hold the token.
        WriteLog(QStringLiteral("Display  frmWeb:  the page shows its title: %1")
                     .arg(State == 12 ? why : QStringLiteral("the page did not arrive")));
        page_->setText(caption_);
    }
    raise();
    show();
}

}  // namespace korvath
