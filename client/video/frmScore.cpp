#include "client/video/frmScore.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/HeadPictures.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/Colours.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"

#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <cmath>

// The resources live in a static library: nothing else would keep them linked.
static bool InitScorePictures() {
    Q_INIT_RESOURCE(frmscore_pictures);
    return true;
}

namespace korvath {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kWidthTwips = 9450;
constexpr int kHeightTwips = 7665;
constexpr uint32_t kCyan = 0xFFFF00;  // RGB(0, 255, 255)
constexpr int kHeadSide = 55;
constexpr std::array<int, 5> kRowTop = {72, 150, 228, 304, 384};
constexpr std::array<int, 4> kLineOffset = {0, 14, 28, 40};
constexpr QPoint kLeftColumn(22, 88);   // head x, labels x
constexpr QPoint kRightColumn(330, 400);

struct ButtonPlace {
    int index;
    QPoint at;
    const char* picture;  // the window's own pictures, "<name>1" normal and "<name>2" hover
};
constexpr std::array<ButtonPlace, 3> kButtonPlaces = {
    {{0, {264, 464}, "close"}, {3, {448, 464}, "previous"}, {4, {540, 464}, "next"}}};

Picture OwnPicture(const QString& name) {
    static const bool registered = InitScorePictures();
    (void)registered;
    auto image = std::make_shared<QImage>(QStringLiteral(":/frmscore/%1.gif").arg(name));
    return image->isNull() ? Picture() : image;
}

QFont Song() {
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(9);
    return font;
}

QLabel* CyanLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(Song());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, FromColorRef(kCyan));
    label->setPalette(palette);
    return label;
}

void SetPicture(QLabel* label, const Picture& picture) {
    if (picture) {
        label->setPixmap(QPixmap::fromImage(*picture));
    } else {
        label->clear();
    }
}

}  // namespace

frmScore::frmScore(QWidget* mainWindow)
    : SkinnedWindow(mainWindow), page_(LoadHeadPic, {[this] { ShowCentred(); }, [this] { ShutDown(); }}) {
    setObjectName(QLatin1String(kFormName));
    initFrame();
    hide();
    EnterForm(QLatin1String(kFormName), this);
    SubFormClass(QLatin1String(kFormName), this);
    HeadTarget heads;
    heads.count = [] { return ScorePage::kPlaces; };
    heads.takes = [this](int index, int32_t headId) {
        const ScorePage::Place& place = page_.PlaceAt(index);
        return place.visible && place.headId == headId;
    };
    heads.show = [this](int index, const Picture& picture) {
        if (page_.PutHead(index, page_.PlaceAt(index).headId, picture)) SetPicture(imgHead[index], picture);
    };
    RegisterHeadTarget(QStringLiteral("Score"), std::move(heads));
}

frmScore::~frmScore() {
    RegisterHeadTarget(QStringLiteral("Score"), {});
    LeaveForm(QLatin1String(kFormName), this);
}

void frmScore::initFrame() {
    resize(kWidthTwips / kTwipsPerPixel, kHeightTwips / kTwipsPerPixel);
    setMouseTracking(true);
    SetBackground(SkinImageList().Picture(QStringLiteral("frmscore\\score.gif")), Qt::black);
    for (int i = 0; i < ScorePage::kPlaces; ++i) {
        const QPoint column = i < ScorePage::kColumnPlaces ? kLeftColumn : kRightColumn;
        const int top = kRowTop[static_cast<size_t>(i % ScorePage::kColumnPlaces)];
        imgHead[i] = new QLabel(this);
        imgHead[i]->setGeometry(column.x(), top, kHeadSide, kHeadSide);
        imgHead[i]->setScaledContents(true);
        imgHead[i]->hide();
        std::array<QLabel*, 4> lines{};
        for (size_t line = 0; line < lines.size(); ++line) {
            lines[line] = CyanLabel(this);
            lines[line]->move(column.y(), top + kLineOffset[line]);
            lines[line]->hide();
        }
        lblinfo1[i] = lines[0];
        lblinfo2[i] = lines[1];
        lblinfo3[i] = lines[2];
        lblinfo4[i] = lines[3];
    }
    for (int k = 0; k < ScorePage::kButtons; ++k) {
        imgScoreBut[k] = new QLabel(this);
        imgScoreBut[k]->setAttribute(Qt::WA_TranslucentBackground);
        imgScoreBut[k]->setMouseTracking(true);
        imgScoreBut[k]->installEventFilter(this);
    }
    // The result pictures stand behind the places they reach down to; a
    // picture shorter than its place sits at the place's top, clear of the
    // first player's lines.
    imgScoreBut[1]->setGeometry(136, 0, 169, 132);
    imgScoreBut[2]->setGeometry(448, -8, 169, 132);
    imgScoreBut[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgScoreBut[2]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgScoreBut[1]->lower();
    imgScoreBut[2]->lower();
    for (const ButtonPlace& place : kButtonPlaces) {
        normal_[place.index] = OwnPicture(QLatin1String(place.picture) + QLatin1Char('1'));
        hover_[place.index] = OwnPicture(QLatin1String(place.picture) + QLatin1Char('2'));
        imgScoreBut[place.index]->move(place.at);
        SetPicture(imgScoreBut[place.index], normal_[place.index]);
        imgScoreBut[place.index]->adjustSize();
    }
    lbpagenum = CyanLabel(this);
    lbpagenum->move(496, 464);
}

void frmScore::Display(int index) {
    page_.Display(static_cast<int16_t>(index));
}

void frmScore::ShowCentred() {
    ShowPage();
    if (isHidden()) {
        const WindowRegistry& windows = ProgramWindows();
        const auto pixels = [](double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); };
        move(pixels((windows.MainWidth - kWidthTwips) / 2.0), pixels((windows.MainHeight - kHeightTwips) / 2.0));
        show();
    }
    raise();
    // The match notice stays in front of the results.
    if (FormVisible("frmtips")) {
        if (auto* tips = qobject_cast<QWidget*>(LoadedForm("frmtips"))) tips->raise();
    }
}

void frmScore::ShowPage() {
    for (int i = 0; i < ScorePage::kPlaces; ++i) {
        const ScorePage::Place& place = page_.PlaceAt(i);
        const std::array<QLabel*, 4> lines = {lblinfo1[i], lblinfo2[i], lblinfo3[i], lblinfo4[i]};
        imgHead[i]->setVisible(place.visible);
        SetPicture(imgHead[i], place.head);
        for (size_t line = 0; line < lines.size(); ++line) {
            lines[line]->setText(place.info[line]);
            lines[line]->adjustSize();
            lines[line]->setVisible(place.visible && (line < 3 || place.vipVisible));
        }
    }
    SetPicture(imgScoreBut[1], SkinImageList().Picture(page_.LeftPicture()));
    SetPicture(imgScoreBut[2], SkinImageList().Picture(page_.RightPicture()));
    lbpagenum->setText(page_.PageLine());
    lbpagenum->adjustSize();
}

void frmScore::ShowButtons() {
    for (const ButtonPlace& place : kButtonPlaces) {
        const bool hovered = page_.ButtonTag(place.index) == QLatin1String("2");
        SetPicture(imgScoreBut[place.index], hovered ? hover_[place.index] : normal_[place.index]);
    }
}

void frmScore::ShutDown() {
    QWidget* main = parentWidget();
    if (main && main->isVisible() && !(main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
        !IsWar3Foreground())
        main->activateWindow();
    hide();
}

int frmScore::ButtonIndex(const QObject* watched) const {
    for (int k = 0; k < ScorePage::kButtons; ++k)
        if (imgScoreBut[k] == watched) return k;
    return -1;
}

bool frmScore::eventFilter(QObject* watched, QEvent* event) {
    const int k = ButtonIndex(watched);
    if (k < 0) return QWidget::eventFilter(watched, event);
    const bool pressable = k == 0 || k == 3 || k == 4;
    switch (event->type()) {
        case QEvent::MouseMove:
            page_.ButtonHover(k);
            ShowButtons();
            return true;
        case QEvent::MouseButtonPress:
            if (pressable && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                But_MouseDown(imgScoreBut[k]);
                pressed_ = k;
            }
            return true;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (pressed_ != k || mouse->button() != Qt::LeftButton) return true;
            pressed_ = -1;
            But_MouseUp(imgScoreBut[k]);
            if (imgScoreBut[k]->rect().contains(mouse->position().toPoint())) {
                page_.ButtonClick(k);
                ShowPage();
            }
            return true;
        }
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void frmScore::BackgroundHovered(QMouseEvent&) {
    page_.BackgroundHover();
    ShowButtons();
}

}  // namespace korvath
