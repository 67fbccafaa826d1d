#include "client/shell/frmPlayerInfo.h"

#include "client/shellmain/HeadPictures.h"
#include "client/ui/SkinPalette.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/SubFormProc.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace korvath {
namespace {

constexpr QSize kPlayerInfoSize(3030 / 15, 1185 / 15);
constexpr QRect kHead(8, 16, 45, 45);
constexpr QPoint kFirstTip(64, 1);
constexpr int kInfoRight = 50;
constexpr int kRowDown = 18;
const QColor kText(0, 255, 255);

QFont Song() {
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(12);
    return font;
}

QLabel* Label(QWidget* parent, const QString& text, const QPoint& at) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(Song());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kText);
    label->setPalette(palette);
    label->move(at);
    label->adjustSize();
    return label;
}

void SetText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

PlayerInfoCardView ViewOf(frmPlayerInfo* w) {
    PlayerInfoCardView view;
    view.setTexts = [w](const QString& caption, const std::array<QString, 4>& info) {
        w->setWindowTitle(caption);
        for (size_t i = 0; i < info.size(); ++i) SetText(w->lbInfo[i], info[i]);
    };
    view.setHead = [w](const Picture& head) {
        w->imghead->setPixmap(head ? QPixmap::fromImage(*head) : QPixmap());
    };
    view.showAt = [w](const QPoint& at) {
        w->show();
        w->raise();
        w->move(at);
    };
    view.focus = [w] { w->setFocus(Qt::OtherFocusReason); };
    return view;
}

}  // namespace

frmPlayerInfo::frmPlayerInfo(QWidget* mainWindow)
    : QWidget(mainWindow), card_(ViewOf(this), [](int32_t headId) { return LoadHeadPic(headId, PlayerInfoCard::kHeadTarget); }) {
    setObjectName(QLatin1String(kFormName));
    setFocusPolicy(Qt::StrongFocus);
    initFrame();
    hide();
    EnterForm(QLatin1String(kFormName), this);
    SubFormClass(QStringLiteral("frmplayerinfo"), this);
    // A fetched head picture is the card's only when it is the shown player's.
    HeadTarget head;
    head.count = [] { return 1; };
    head.shown = [this] { return isVisible(); };
    head.takes = [this](int, int32_t headId) { return card_.TakesHead(headId); };
    head.show = [this](int, const Picture& picture) { imghead->setPixmap(QPixmap::fromImage(*picture)); };
    RegisterHeadTarget(QStringLiteral("frmPlayer"), std::move(head));
}

frmPlayerInfo::~frmPlayerInfo() {
    RegisterHeadTarget(QStringLiteral("frmPlayer"), {});
    LeaveForm(QLatin1String(kFormName), this);
}

void frmPlayerInfo::initFrame() {
    resize(kPlayerInfoSize);
    imghead = new QLabel(this);
    imghead->setGeometry(kHead);
    imghead->setScaledContents(true);
    const std::array<const char*, 4> tips{"昵称：", "代号：", "等级：", "战队："};
    for (size_t i = 0; i < lbTips.size(); ++i) {
        const QPoint at = kFirstTip + QPoint(0, static_cast<int>(i) * kRowDown);
        lbTips[i] = Label(this, QString::fromUtf8(tips[i]), at);
        lbInfo[i] = Label(this, QString(), at + QPoint(kInfoRight, 0));
    }
}

// The card's own ground: a dark panel with a lit edge and a frame for the
// head picture.
void frmPlayerInfo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient ground(0, 0, 0, height());
    ground.setColorAt(0, QColor::fromRgb(palette::Slate));
    ground.setColorAt(1, QColor::fromRgb(palette::Night));
    painter.fillRect(rect(), ground);
    painter.setPen(QColor::fromRgb(palette::AccentDim));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QColor::fromRgb(palette::Frame));
    painter.drawRect(kHead.adjusted(-2, -2, 1, 1));
}

void frmPlayerInfo::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    hide();
}

}  // namespace korvath
