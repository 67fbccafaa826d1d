#include "client/app/frmMain.h"

#include "client/shellmain/NoticeTypewriter.h"
#include "client/shellmain/RoomEntry.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/app/MainWindowInstalls.h"
#include "client/social/WarTeamLine.h"

#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/MainGeometry.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebLinkToken.h"
#include "client/shell/WebPopup.h"
#include "client/support/ErrorLog.h"
#include "client/ui/SkinPalette.h"
#include "client/ui/widgets/Colours.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/PingResultPort.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/TrayIcon.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/CachedTextLabel.h"
#include "client/ui/widgets/TurningPicture.h"
#include "client/ui/widgets/iButton.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <initializer_list>

namespace korvath {
namespace {

using maingeometry::kTwipsPerPixel;

constexpr QSize kFixedPixels(maingeometry::kWidthTwips / kTwipsPerPixel, maingeometry::kHeightTwips / kTwipsPerPixel);
constexpr uint32_t kCyan = 0xFFFF00;        // RGB(0, 255, 255)
constexpr uint32_t kNoticeCyan = 0xFFFFC5;  // RGB(197, 255, 255)
// The guide links take the skin's link colour rather than a raw magenta that
// clashes with every skin.
constexpr uint32_t ColorRefOf(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }
constexpr uint32_t kGuideLink = ColorRefOf(palette::Accent);
constexpr uint32_t kHighlightText = 0x8000000E;
constexpr uint32_t kWhite = 0xFFFFFF;

QFont Song(qreal points, bool bold = false, bool underline = false) {
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

void SetColour(QLabel* label, uint32_t colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, FromColorRef(colour));
    label->setPalette(palette);
}

// `label` made a transparent label showing plain text.
QLabel* MakeTextLabel(QLabel* label, const QString& text, const QFont& font, uint32_t colour, bool autoSize) {
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(font);
    label->setText(text);
    SetColour(label, colour);
    if (autoSize) label->adjustSize();
    return label;
}

QLabel* TextLabel(QWidget* parent, const QString& text, const QFont& font, uint32_t colour, bool autoSize) {
    return MakeTextLabel(new QLabel(parent), text, font, colour, autoSize);
}

// The system-message line moves every 70 ms, and the tab titles it runs under
// are painted again with it: their texts are drawn from pictures.
QLabel* MovingLineLabel(QWidget* parent, const QString& text, const QFont& font, uint32_t colour, bool autoSize) {
    return MakeTextLabel(new CachedTextLabel(parent), text, font, colour, autoSize);
}

// An image control: the picture at its own size, or stretched over the control.
QLabel* ImageLabel(QWidget* parent, bool stretch) {
    auto* label = new QLabel(parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setScaledContents(stretch);
    return label;
}

void SetPicture(QLabel* label, const Picture& picture, bool sizeToPicture) {
    if (!picture) {
        label->clear();
        return;
    }
    label->setPixmap(QPixmap::fromImage(*picture));
    if (sizeToPicture && !label->hasScaledContents()) label->resize(picture->size());
}

void SetButtonPictures(iButton* button, const Picture& out, const Picture& in) {
    button->SetMouseInPic(in);
    button->SetMouseOutPicSized(out);
}

}  // namespace

frmMain::frmMain(MainLibraries libraries, QString webHost)
    : SkinnedWindow(nullptr, Qt::FramelessWindowHint), logic_(*this, std::move(libraries), webHost),
      tabs_(*this, this),
      panel_(*this, webHost,
             PanelWebLinks{[] { return getWebLinkpwd(ShellMain().MyInfo.account, ShellMain().MyInfo.webPwd); },
                           [](const QString& text) { return returnd1(text); }}) {
    setObjectName(QLatin1String(kFormName));
    setWindowTitle(QString::fromUtf8(MainWindowLogic::kDesignCaption));
    if (const Picture icon = Skin(QStringLiteral("icon\\frmmain.ico"))) setWindowIcon(QIcon(QPixmap::fromImage(*icon)));
    setMouseTracking(true);
    resize(kFixedPixels);
    MakeControls();
    SetWarTeamLineView([label = QPointer<QLabel>(lblTeamName)](const QString& text) {
        if (!label) return;
        label->setText(text);
        label->adjustSize();
    });
    ProgramWindows().Forms.insert(QLatin1String(kFormName), this);
    timerWork_.SetReplay(logic_.Replay());
    // Not shown before its first show.
    timerWork_.SetMainShown(false);
    ConnectPanel();
    // The popup web window lives inside the main window.
    new WebPopup(this, webHost);
    QObject::connect(&logic_.Timers().Timer(MainTimer::TimerDochar), &QTimer::timeout, this,
                     &frmMain::DoCharOneAndOneEx);
}

void frmMain::DoCharOneAndOneEx() {
    NoticeLabels labels;
    for (size_t i = 0; i < labels.size(); ++i) {
        labels[i] = {lblCharInfo[i]->property("Tag").toString(), lblCharInfo[i]->text(), !lblCharInfo[i]->isHidden()};
    }
    const bool typed = korvath::DoCharOneAndOneEx(logic_.NoticeLines, labels);
    for (size_t i = 0; i < labels.size(); ++i) {
        lblCharInfo[i]->setProperty("Tag", labels[i].tag);
        lblCharInfo[i]->setText(labels[i].caption);
        if (labels[i].visible && lblCharInfo[i]->isHidden()) lblCharInfo[i]->show();
    }
    if (!typed) logic_.Timers().SetOn(MainTimer::TimerDochar, false);
}

frmMain::~frmMain() {
    SetWarTeamLineView(nullptr);
    RemoveMainWindowCalls();
    WindowRegistry& windows = ProgramWindows();
    if (windows.Forms.value(QLatin1String(kFormName)) == this) windows.Forms.remove(QLatin1String(kFormName));
}

frmMain& frmMain::Loaded() {
    if (auto* main = qobject_cast<frmMain*>(ProgramWindows().Forms.value(QLatin1String(kFormName)).data()))
        return *main;
    PingResultPort::Open();
    auto* main = new frmMain(MainLibraries::Process(&PingResultPort::Callback), Deployment().webHost);
    InstallMainWindowCalls(*main);
    main->Form_Load();
    return *main;
}

Picture frmMain::Skin(const QString& path) { return SkinImageList().Picture(path); }

void frmMain::MakeControls() {
    iButClose = new iButton(this);
    iButMin = new iButton(this);
    picbg = new QWidget(this);
    picbg->setObjectName(QStringLiteral("picbg"));
    picbg->hide();
    imglogoplay = new TurningPicture(this);
    lblTeamName = TextLabel(this, QStringLiteral("您还没有战队"), Song(12), kCyan, true);
    imgHead = ImageLabel(this, true);
    imgHead->setObjectName(QStringLiteral("imgHead"));
    imgHead->setToolTip(QStringLiteral("更改自定义头像"));
    imgTakeHead = ImageLabel(this, false);
    imgTakeHead->setObjectName(QStringLiteral("imgTakeHead"));
    imgVip = ImageLabel(this, false);
    const QStringList userCaptions = {QStringLiteral("昵   称 :"), QStringLiteral("ID      ："), QStringLiteral("等   级："),
                                      QStringLiteral("金   币："), QStringLiteral("礼   金：")};
    for (int i = 0; i < 5; ++i) lblUerInfo[i] = TextLabel(this, userCaptions[i], Song(10.5), kCyan, true);
    // The five tabs are one strip of overlapping plates, under one name.
    for (auto& button : iButTitle) {
        button = new iButton(this);
        button->setObjectName(QStringLiteral("iButTitle"));
    }
    sysMsgArea = new QWidget(this);
    sysMsgArea->setObjectName(QStringLiteral("sysMsgArea"));
    sysMsgArea->setAttribute(Qt::WA_TranslucentBackground);
    // Presses and moves over the line reach the window's background, as elsewhere.
    sysMsgArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (auto& label : lblSysMsg) label = MovingLineLabel(sysMsgArea, QString(), Song(10.5), kHighlightText, true);
    for (int i = 0; i < 2; ++i) {
        picTitle[i] = new QWidget(this);
        picTitle[i]->setObjectName(QStringLiteral("picTitle%1").arg(i));
        picTitle[i]->setAttribute(Qt::WA_TranslucentBackground);
    }
    picTitle[0]->resize(385, 24);
    picTitle[1]->resize(241, 24);
    for (int i = 0; i < 3; ++i) {
        imgRoomTitle[i] = ImageLabel(picTitle[0], true);
        imgRoomTitle[i]->setGeometry(i == 0 ? 136 : 120, 0, 193, 26);
        imgRoomTitle[i]->hide();
    }
    const qreal tabPoints[3] = {12, 10.5, 9};
    for (int i = 0; i < 3; ++i) {
        lblRoomTitle[i] = MovingLineLabel(picTitle[0], QStringLiteral("Korvath"), Song(tabPoints[i]), kCyan, true);
        lblRoomTitle[i]->setCursor(Qt::PointingHandCursor);
        lblRoomTitle[i]->installEventFilter(this);
        lblRoomTitle[i]->hide();
    }
    lblRoomTitle[1]->move(88, 8);
    lblRoomTitle[2]->move(152, 9);
    imgBack = ImageLabel(picTitle[1], true);
    imgBack->setGeometry(104, 0, 100, 26);
    lblBack = MovingLineLabel(picTitle[1], QStringLiteral("返  回"), Song(10.5), kCyan, false);
    lblBack->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblBack->setCursor(Qt::PointingHandCursor);
    lblBack->installEventFilter(this);
    for (int i = 0; i < 3; ++i) {
        imgRoom[i] = ImageLabel(this, false);
        imgRoom[i]->resize(177, 54);
        imgRoom[i]->setMouseTracking(true);
        imgRoom[i]->installEventFilter(this);
    }
    imgChooseRoomInfo = ImageLabel(this, false);
    imgChooseRoomInfo->resize(241, 393);
    iButImp = new iButton(this);
    iButLead = new iButton(this);
    iBuPlayerInfo = new iButton(this);
    for (auto& label : lblCharInfo) {
        label = TextLabel(this, QString(), Song(10.5), kNoticeCyan, false);
        label->hide();
    }
    picWarTeam = ImageLabel(this, false);
    picWarTeam->hide();
    for (auto& button : iButWarTeam) button = new iButton(picWarTeam);
    picPlayInfo = ImageLabel(this, false);
    picPlayInfo->resize(323, 217);
    picPlayInfo->hide();
    for (auto& label : lblplayerinfo) label = TextLabel(picPlayInfo, QStringLiteral("1/100"), Song(10), kCyan, true);
    imgProgress = ImageLabel(picPlayInfo, false);
    lbskip[0] = TextLabel(this, QStringLiteral("如何创建战队"), Song(11, true, true), kGuideLink, true);
    lbskip[1] = TextLabel(this, QStringLiteral("如何参加Korvath对战平台线上比赛\r\n"), Song(11, true, true), kGuideLink, true);
    for (QLabel* label : lbskip) label->setCursor(Qt::PointingHandCursor);
}

void frmMain::DressControls() {
    SetBackground(Skin(QStringLiteral("frmmain\\main1.jpg")));
    SetButtonPictures(iButClose, Skin(QStringLiteral("btn\\xx11.gif")), Skin(QStringLiteral("btn\\xx12.gif")));
    iButClose->move(994, 0);
    SetButtonPictures(iButMin, Skin(QStringLiteral("btn\\min1.gif")), Skin(QStringLiteral("btn\\min1.gif")));
    iButMin->move(963, 0);
    picbg->setGeometry(28, 182, 969, 522);
    imglogoplay->move(465, 48);
    lblTeamName->move(40, 43);
    imgHead->setGeometry(701, 37, 90, 90);
    SetPicture(imgTakeHead, Skin(QStringLiteral("frmmain\\imgTakeHead1.gif")), true);
    imgTakeHead->move(700, 110);
    imgTakeHead->hide();
    imgTakeHead->setProperty("Tag", QStringLiteral("1"));
    SetPicture(imgVip, Skin(QStringLiteral("frmmain\\imgVip.gif")), true);
    imgVip->move(960, 30);
    imgVip->hide();
    const int userTops[5] = {32, 52, 72, 112, 92};
    for (int i = 0; i < 5; ++i) lblUerInfo[i]->move(810, userTops[i]);
    const QString titleNames[5] = {QStringLiteral("team"), QStringLiteral("friend"), QStringLiteral("setup"),
                                   QStringLiteral("request"), QStringLiteral("help")};
    for (int i = 0; i < 5; ++i) {
        SetButtonPictures(iButTitle[i], Skin(QStringLiteral("frmmain\\%1%2.gif").arg(titleNames[i]).arg(1)),
                          Skin(QStringLiteral("frmmain\\%1%2.gif").arg(titleNames[i]).arg(2)));
    }
    iButTitle[0]->move(11, 118);
    const int overlap[4] = {7, 11, 8, 8};
    for (int i = 1; i < 5; ++i) {
        iButTitle[i]->move(iButTitle[i - 1]->x() + iButTitle[i - 1]->width() - overlap[i - 1], 118);
    }
    picTitle[0]->setGeometry(0, 157, picTitle[0]->width(), 24);
    picTitle[1]->setGeometry(width() - picTitle[1]->width(), 157, picTitle[1]->width(), 24);
    // The strips cover the line: it shows only between them.
    sysMsgArea->setGeometry(picTitle[0]->geometry().right() + 1, 157, picTitle[1]->x() - picTitle[0]->geometry().right() - 1, 24);
    for (int i = 0; i < 3; ++i) {
        lblSysMsg[i]->move(QPoint(800, 160) - sysMsgArea->pos());
        lblSysMsg[i]->setProperty("Tag", QStringLiteral("0"));
    }
    lblSysMsg[0]->hide();
    SetPicture(imgBack, Skin(QStringLiteral("frmmain\\bigtag2.gif")), false);
    imgBack->resize(100, imgBack->height());
    lblBack->setGeometry(imgBack->x(), imgBack->y() + 8, imgBack->width(), lblBack->sizeHint().height());
    lblRoomTitle[0]->move(30, 5);
    lblRoomTitle[1]->move(lblRoomTitle[1]->x(), 8);
    lblRoomTitle[2]->move(lblRoomTitle[2]->x(), 9);
    const QString roomPictures[3] = {QStringLiteral("frmmain\\imgRoom_0_2.gif"), QStringLiteral("frmmain\\imgRoom_1_1.gif"),
                                     QStringLiteral("frmmain\\imgRoom_2_1.gif")};
    const QString roomTags[3] = {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1")};
    for (int i = 0; i < 3; ++i) {
        SetPicture(imgRoom[i], Skin(roomPictures[i]), false);
        imgRoom[i]->move(56 + 232 * i, 530);
        imgRoom[i]->setProperty("Tag", roomTags[i]);
    }
    SetPicture(imgChooseRoomInfo, Skin(QStringLiteral("frmmain\\roomInfo0.gif")), false);
    imgChooseRoomInfo->move(738, 257);
    imgChooseRoomInfo->show();
    imgChooseRoomInfo->setProperty("Tag", QStringLiteral("5"));
    SetButtonPictures(iButImp, Skin(QStringLiteral("frmmain\\iButImp1.gif")), Skin(QStringLiteral("frmmain\\iButImp2.gif")));
    iButImp->setObjectName(QStringLiteral("iButImp"));
    iButImp->move(950, 112);
    SetButtonPictures(iButLead, Skin(QStringLiteral("frmmain\\iButLead1.gif")), Skin(QStringLiteral("frmmain\\iButLead2.gif")));
    iButLead->move(220, 85);
    iBuPlayerInfo->SetKeyColor(kWhite);
    SetButtonPictures(iBuPlayerInfo, Skin(QStringLiteral("frmmain\\jiantou1.gif")), Skin(QStringLiteral("frmmain\\jiantou2.gif")));
    iBuPlayerInfo->move(808, 136);
    for (int i = 0; i < 4; ++i) {
        lblCharInfo[i]->setGeometry(180, 300 + 24 * i, 510, 19);
        lblCharInfo[i]->clear();
        lblCharInfo[i]->hide();
        lblCharInfo[i]->setProperty("Tag", QStringLiteral("0"));
    }
    const Picture warTeam = Skin(QStringLiteral("frmmain\\picWarTeam.gif"));
    SetPicture(picWarTeam, warTeam, false);
    picWarTeam->setGeometry(8, 144, 75, 80);
    // The panel's picture keys its corners out in white, as window outlines do.
    if (warTeam) picWarTeam->setMask(QBitmap::fromImage(warTeam->createMaskFromColor(qRgb(255, 255, 255), Qt::MaskInColor)));
    const int warTeamTops[4] = {2, 27, 177, 52};
    for (int i = 0; i < 4; ++i) {
        SetButtonPictures(iButWarTeam[i], Skin(QStringLiteral("frmmain\\iButWarTeam_%1_1.gif").arg(i)),
                          Skin(QStringLiteral("frmmain\\iButWarTeam_%1_2.gif").arg(i)));
        iButWarTeam[i]->move(3, warTeamTops[i]);
    }
    const Picture playerInfo = Skin(QStringLiteral("frmmain\\playerInfo.gif"));
    SetPicture(picPlayInfo, playerInfo, false);
    picPlayInfo->resize(323, 217);
    PlayInfoRegion.Destroy();
    if (playerInfo) {
        PlayInfoRegion.CreateFromPicture(playerInfo);
        PlayInfoRegion.CreateInDibRg(kWhite);
        PlayInfoRegion.SetApplied(picPlayInfo, true);
    }
    lblplayerinfo[0]->move(192, 9);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) lblplayerinfo[3 * r + c + 1]->move(84 + 70 * c, 63 + 25 * r);
    }
    lblplayerinfo[10]->move(84, 164);
    lblplayerinfo[11]->move(84, 189);
    lblplayerinfo[12]->move(164, 189);
    for (QLabel* label : lblplayerinfo) label->setProperty("Tag", QStringLiteral("0"));
    SetPicture(imgProgress, Skin(QStringLiteral("frmmain\\bar.gif")), true);
    imgProgress->move(68, 10);
    imgProgress->resize(imgProgress->width(), 11);
    lbskip[0]->move(100, 450);
    lbskip[1]->move(250, 450);
    update();
}

QSize frmMain::ScreenPixels() const {
    if (screen_) return *screen_;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : kFixedPixels;
}

void frmMain::SetSizeTwips(int32_t width, int32_t height) {
    resize(width / kTwipsPerPixel, height / kTwipsPerPixel);
    if (size() != kFixedPixels) logic_.Form_Resize();
}

QSize frmMain::SizeTwips() const { return size() * kTwipsPerPixel; }

void frmMain::MoveTwips(int32_t left, int32_t top) { move(left / kTwipsPerPixel, top / kTwipsPerPixel); }

int32_t frmMain::LeftTwips() const { return x() * kTwipsPerPixel; }

int32_t frmMain::TopTwips() const { return y() * kTwipsPerPixel; }

bool frmMain::AddTrayIcon(const QString& tip, QString* why) {
    if (Icon_Add(this, tip, windowIcon(), 0)) return true;
    if (why) *why = QStringLiteral("Icon_Add: the desktop has no notification area; the icon shows once one appears");
    return false;
}

// Only while the notification area is there: hidden into one that is not,
// the window could not come back.
bool frmMain::HasTrayIcon() const { return Icon_Shown(this, 0); }

void frmMain::RemoveTrayIcon() { Icon_Del(this, 0); }

void frmMain::SubClass() { SubFormClass(QLatin1String(kFormName), this); }

void frmMain::UnSubAllForms() { korvath::UnSubAllForms(); }

void frmMain::CreateMessageBoxPool() { CreateSpecialMB(); }

void frmMain::ClearMessageBoxPool() { ReleaseMsgBoxes(); }

bool frmMain::ApplyOutline(QString* why) {
    const Picture outline = Skin(QStringLiteral("frmmain\\main2.gif"));
    if (!outline) {
        if (why) *why = QStringLiteral("the skin has no \"frmmain\\main2.gif\"");
        return false;
    }
    MainRegion.CreateFromPicture(outline);
    MainRegion.CreateInDibRg(kWhite);
    MainRegion.SetApplied(this, true);
    return true;
}

void frmMain::DestroyOutlines() {
    MainRegion.Destroy();
    PlayInfoRegion.Destroy();
}

void frmMain::PumpEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

void frmMain::SetTabCaption(int tab, const QString& caption) {
    lblRoomTitle[tab]->setText(caption);
    lblRoomTitle[tab]->resize(lblRoomTitle[tab]->sizeHint());
}

QString frmMain::TabCaption(int tab) const { return lblRoomTitle[tab]->text(); }

void frmMain::SetTabShown(int tab, bool shown) {
    lblRoomTitle[tab]->setVisible(shown);
    imgRoomTitle[tab]->setVisible(shown);
    if (shown) lblRoomTitle[tab]->raise();
}

bool frmMain::TabLabelShown(int tab) const { return lblRoomTitle[tab]->isVisibleTo(picTitle[0]); }

bool frmMain::TabPictureShown(int tab) const { return imgRoomTitle[tab]->isVisibleTo(picTitle[0]); }

int frmMain::TabLabelLeft(int tab) const { return lblRoomTitle[tab]->x(); }

int frmMain::TabLabelWidth(int tab) const { return lblRoomTitle[tab]->width(); }

void frmMain::SetTabLabelLeft(int tab, int left) { lblRoomTitle[tab]->move(left, lblRoomTitle[tab]->y()); }

void frmMain::SetTabLabelWidth(int tab, int width) {
    lblRoomTitle[tab]->resize(width, lblRoomTitle[tab]->height());
}

void frmMain::SetTabPictureWidth(int tab, int width) {
    imgRoomTitle[tab]->resize(width, imgRoomTitle[tab]->height());
}

void frmMain::FitTabPicture(int tab) {
    imgRoomTitle[tab]->setGeometry(lblRoomTitle[tab]->x(), imgRoomTitle[tab]->y(), lblRoomTitle[tab]->width(),
                                   imgRoomTitle[tab]->height());
}

uint32_t frmMain::TabCaptionColour(int tab) const { return tabColours_[static_cast<size_t>(tab)]; }

void frmMain::SetTabCaptionColour(int tab, uint32_t colour) {
    tabColours_[static_cast<size_t>(tab)] = colour;
    SetColour(lblRoomTitle[tab], colour);
}

void frmMain::SetTabPicture(int tab, const QString& skinPath) {
    SetPicture(imgRoomTitle[tab], Skin(skinPath), false);
    imgRoomTitle[tab]->setProperty("skinPath", skinPath);
}

void frmMain::SetBackShown(bool shown) {
    imgBack->setVisible(shown);
    lblBack->setVisible(shown);
}

bool frmMain::BackShown() const { return lblBack->isVisibleTo(picTitle[1]); }

void frmMain::SetPageAreaShown(bool shown) {
    picbg->setVisible(shown);
    if (!shown) return;
    picbg->raise();
    // The windows shown inside the main window (settings, friends, boxes,
    // private chats) stay above the page; under it only their edges would
    // show, and a window still shown would come back over the main page
    // when the page goes. They come up from the lowest, so that they keep
    // their order among themselves. Private chats and pooled boxes have no
    // name of their own: they are known as skinned windows.
    const WindowRegistry& windows = ProgramWindows();
    const QObjectList stacking = children();
    for (QObject* child : stacking) {
        auto* window = qobject_cast<QWidget*>(child);
        if (!window || window == picbg || !window->isVisible()) continue;
        if (!windows.Forms.key(window).isEmpty() || qobject_cast<SkinnedWindow*>(window)) window->raise();
    }
}

void frmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (size() != kFixedPixels) logic_.Form_Resize();
}

void frmMain::showEvent(QShowEvent* event) {
    SkinnedWindow::showEvent(event);
    timerWork_.SetMainShown(true);
}

void frmMain::hideEvent(QHideEvent* event) {
    SkinnedWindow::hideEvent(event);
    timerWork_.SetMainShown(false);
}

void frmMain::closeEvent(QCloseEvent* event) {
    // A close request is never refused: it is the program's end.
    event->ignore();
    logic_.Form_Unload();
}

void frmMain::BackgroundPressed(QMouseEvent& event) {
    CloseMainFormNotShow();
    if (event.button() != Qt::LeftButton) logic_.AfterDrag();
}

void frmMain::BackgroundHovered(QMouseEvent&) {
    if (isVisible() && imgTakeHead->isVisible()) imgTakeHead->hide();
}

void frmMain::DragFinished() { logic_.AfterDrag(); }

void frmMain::imgRoom_MouseMove(int index) {
    for (int i = 0; i < 3; ++i) {
        const bool highlighted = imgRoom[i]->property("Tag").toString() == QLatin1String("2");
        if (highlighted == (i == index)) continue;
        const QString look = i == index ? QStringLiteral("2") : QStringLiteral("1");
        imgRoom[i]->setProperty("Tag", look);
        SetPicture(imgRoom[i], Skin(QStringLiteral("frmmain\\imgRoom_%1_%2.gif").arg(i).arg(look)), false);
    }
    if (imgChooseRoomInfo->property("Tag").toString() != QString::number(index)) {
        imgChooseRoomInfo->setProperty("Tag", QString::number(index));
        SetPicture(imgChooseRoomInfo, Skin(QStringLiteral("frmmain\\roomInfo%1.gif").arg(index)), false);
    }
}

bool frmMain::QuickRoomEvent(QObject* watched, QEvent* event) {
    for (int i = 0; i < 3; ++i) {
        if (watched != imgRoom[i]) continue;
        switch (event->type()) {
            case QEvent::MouseMove: imgRoom_MouseMove(i); break;
            case QEvent::MouseButtonPress: But_MouseDown(imgRoom[i]); return true;
            case QEvent::MouseButtonRelease:
                But_MouseUp(imgRoom[i]);
                QuickRoomClick(static_cast<int16_t>(i), logic_.VideoRoomId, logic_.PrizeRoomId);
                return true;
            default: break;
        }
    }
    return false;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (QuickRoomEvent(watched, event)) return true;
    if (LabelEvent(watched, event)) return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 3; ++i) {
            if (watched == lblRoomTitle[i]) {
                tabs_.lblRoomTitle_Click(static_cast<int16_t>(i));
                return true;
            }
        }
        if (watched == lblBack) {
            tabs_.lblBack_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace korvath

namespace korvath {

void frmMain::ConnectPanel() {
    for (int i = 0; i < 5; ++i) {
        connect(iButTitle[i], &iButton::Click, this, [this, i] { panel_.iButTitle_Click(static_cast<int16_t>(i)); });
    }
    for (int i = 0; i < 4; ++i) {
        connect(iButWarTeam[i], &iButton::Click, this, [this, i] { panel_.iButWarTeam_Click(static_cast<int16_t>(i)); });
    }
    connect(iButLead, &iButton::Click, this, [this] { panel_.iButLead_Click(); });
    connect(iBuPlayerInfo, &iButton::Click, this, [this] { panel_.iBuPlayerInfo_Click(); });
    connect(iButImp, &iButton::Click, this, [this] { panel_.iButImp_Click(); });
    connect(iButMin, &iButton::Click, this, [this] { panel_.iButMin_Click(); });
    connect(iButClose, &iButton::Click, this, [this] { panel_.iButClose_Click(); });
    for (QWidget* label : std::initializer_list<QWidget*>{imglogoplay, imgHead, imgTakeHead, lbskip[0], lbskip[1]}) {
        label->installEventFilter(this);
        label->setMouseTracking(true);
    }
    imglogoplay->setCursor(Qt::PointingHandCursor);
    imgHead->setCursor(Qt::PointingHandCursor);
    imgTakeHead->setCursor(Qt::PointingHandCursor);
}

bool frmMain::LabelEvent(QObject* watched, QEvent* event) {
    const bool head = watched == imgHead;
    const bool strip = watched == imgTakeHead;
    if (!head && !strip && watched != imglogoplay && watched != lbskip[0] && watched != lbskip[1]) return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        // Moves over the head and its strip stay off the background, which hides the strip.
        if (head) panel_.imgHead_MouseMove();
        if (strip) panel_.imgTakeHead_MouseMove();
        return true;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        pressed_ = watched;
        if (strip) panel_.imgTakeHead_MouseDown();
        return true;
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        const bool click = pressed_ == watched &&
                           static_cast<QWidget*>(watched)->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        pressed_ = nullptr;
        if (strip) panel_.imgTakeHead_MouseUp();
        if (!click) return true;
        if (head) panel_.imgHead_Click();
        if (strip) panel_.imgTakeHead_Click();
        if (watched == imglogoplay) panel_.imglogoplay_Click();
        if (watched == lbskip[0]) panel_.lbskip_Click(0);
        if (watched == lbskip[1]) panel_.lbskip_Click(1);
        return true;
    }
    default:
        return false;
    }
}

bool frmMain::WarTeamPanelShown() const { return picWarTeam->isVisibleTo(this); }

bool frmMain::StatisticsPanelShown() const { return picPlayInfo->isVisibleTo(this); }

void frmMain::HideStatisticsPanel() { picPlayInfo->hide(); }

bool frmMain::HeadStripShown() const { return imgTakeHead->isVisibleTo(this); }

void frmMain::SetWarTeamPanelShown(bool shown) {
    picWarTeam->setVisible(shown);
    if (shown) picWarTeam->raise();
}

void frmMain::ShowStatisticsPanelAt(int left, int top) {
    picPlayInfo->move(left, top);
    picPlayInfo->show();
    picPlayInfo->raise();
}

void frmMain::ShowHeadStrip() {
    imgTakeHead->show();
    imgTakeHead->raise();
}

QString frmMain::HeadStripTag() const { return imgTakeHead->property("Tag").toString(); }

void frmMain::SetHeadStrip(const QString& tag, const QString& skinPath) {
    imgTakeHead->setProperty("Tag", tag);
    SetPicture(imgTakeHead, Skin(skinPath), true);
}

void frmMain::PressHeadStrip() { But_MouseDown(imgTakeHead); }

void frmMain::ReleaseHeadStrip() { But_MouseUp(imgTakeHead); }

}  // namespace korvath
