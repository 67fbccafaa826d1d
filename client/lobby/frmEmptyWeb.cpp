#include "client/lobby/frmEmptyWeb.h"

#include "client/catalog/GameTable.h"
#include "client/game/team/Team.h"
#include "client/lobby/RoomInfo.h"
#include "client/shellmain/HeadPictures.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/PictureShape.h"
#include "client/ui/widgets/UiKitState.h"

#include <QEvent>
#include <QLabel>

namespace korvath {
namespace {

const QColor kWhite(255, 255, 255);
const QColor kCyan(0, 255, 255);
const QColor kMagenta(255, 0, 255);

QLabel* Label(QWidget* parent, const QColor& colour, double points, bool underline = false) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setUnderline(underline);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// A picture control of the panel showing the skin picture `path` in its shape.
void ShowSkinPicture(QLabel& label, const QString& path) {
    const Picture picture = SkinImageList().Picture(path);
    label.setPixmap(picture ? QPixmap::fromImage(*picture) : QPixmap());
    ShapeToPicture(label, picture);
}

int TipTop(int i) { return i <= 2 ? 24 + 40 * i : 124 + 40 * i; }

}  // namespace

frmEmptyWeb::frmEmptyWeb() : SlotPanel(QLatin1String(kFormName), QSize(226, 333), QStringLiteral("hostlist\\emptyInfo.gif")) {
    lbCaption = Label(this, kWhite, 11);
    lbCaption->setText(QStringLiteral("小队成员"));
    lbCaption->adjustSize();
    lbCaption->move(70, 15);
    for (int i = 0; i < kPlaces; ++i) {
        imgBG[i] = new QLabel(this);
        imgBG[i]->setGeometry(20, 32 + 55 * i, 47, 47);
        ShowSkinPicture(*imgBG[i], QStringLiteral("hostlist\\hBackGround.gif"));
        imgBG[i]->hide();
        imgHead[i] = new QLabel(this);
        imgHead[i]->setGeometry(23, 35 + 55 * i, 41, 41);
        imgHead[i]->setScaledContents(true);
        imgHead[i]->hide();
        lbName[i] = Label(this, kWhite, 9);
        lbName[i]->move(79, 37 + 55 * i);
        lblv[i] = Label(this, kWhite, 9);
        lblv[i]->move(79, 61 + 55 * i);
        const bool link = i >= 3;
        lbtips[i] = Label(this, link ? kMagenta : kCyan, 11, link);
        lbtips[i]->setGeometry(14, TipTop(i), 97, 25);
        lbtips[i]->hide();
        lbtips[i]->installEventFilter(this);
        lbValue[i] = Label(this, kCyan, 11);
        // As tall as its row: a map description of three lines would reach
        // into the description below it.
        lbValue[i]->setGeometry(86, TipTop(i), 120, 40);
        lbValue[i]->setWordWrap(true);
        lbValue[i]->hide();
    }
    lbtips[0]->setText(QStringLiteral("房间人数："));
    lbtips[1]->setText(QStringLiteral("地图信息："));
    lbtips[2]->setGeometry(14, TipTop(2), 200, 120);
    QFont small = lbtips[2]->font();
    small.setPointSizeF(10);
    lbtips[2]->setFont(small);
    lbtips[2]->setWordWrap(true);
    for (int i : {3, 4}) lbtips[i]->setCursor(Qt::PointingHandCursor);
    webRoominfo = new QWidget(this);
    webRoominfo->setGeometry(12, 85, 200, 230);
    webRoominfo->hide();

    RegisterHeadTarget(QStringLiteral("frmEmptyWeb"),
                       {[] { return kPlaces; }, [this] { return isVisible(); },
                        [this](int index, const Picture& picture) {
                            if (index >= 0 && index < kPlaces && picture) {
                                imgHead[index]->setPixmap(QPixmap::fromImage(*picture));
                            }
                        },
                        nullptr});
    ArrivalPages& pages = WebArrivalPages();
    pages.roomInfoShown = [] {
        const QObject* page = ProgramWindows().Forms.value(QStringLiteral("frmcommon")).data();
        return page && page->property("visible").toBool() && Catalog().CurRoomId > 0 && Catalog().CurGameId > 0;
    };
    pages.setRoomInfoValue = [this](const QString& caption) { lbValue[0]->setText(caption); };
}

frmEmptyWeb::~frmEmptyWeb() {
    RegisterHeadTarget(QStringLiteral("frmEmptyWeb"), {});
    WebArrivalPages().roomInfoShown = nullptr;
    WebArrivalPages().setRoomInfoValue = nullptr;
}

void frmEmptyWeb::Display(QWidget* obj, int x_parent, int y_parent) {
    ShowTeam(false);
    ShowRoomInfo(true);
    SlotPanel::Display(obj, x_parent, y_parent);
}

void frmEmptyWeb::ShowRoomInfo(bool show) {
    if (!show) {
        for (int i : {0, 1, 2}) lbtips[i]->hide();
        for (int i : {0, 1}) lbValue[i]->hide();
        webRoominfo->hide();
        return;
    }
    webRoominfo->setProperty("Tag", QStringLiteral("1"));
    const CatalogState& catalog = Catalog();
    if (catalog.CurRoomId < 1 || catalog.CurGameId < 1 || !catalog.CurRoom) return;
    const RoomInfoContent c = RoomInfoFor(*catalog.CurRoom);
    lbCaption->hide();
    lbtips[0]->show();
    lbtips[1]->show();
    lbtips[2]->setText(c.desc);
    lbtips[2]->setVisible(c.descShown);
    lbtips[3]->setText(c.listCaption);
    lbtips[3]->setProperty("Tag", c.listTag);
    lbtips[3]->setVisible(c.listShown);
    lbtips[4]->setText(QStringLiteral("查询对战信息"));
    lbtips[4]->setVisible(c.battleShown);
    lbValue[0]->setText(c.players);
    lbValue[1]->setText(c.mapDes);
    lbValue[0]->show();
    lbValue[1]->show();
}

void frmEmptyWeb::webRoominfo_NavigateComplete2() {
    if (webRoominfo->property("Tag").toString() == QLatin1String("3")) return;
    webRoominfo->setProperty("Tag", QStringLiteral("2"));
    webRoominfo->show();
}

void frmEmptyWeb::webRoominfo_NavigateError() {
    if (webRoominfo->property("Tag").toString() == QLatin1String("3")) return;
    webRoominfo->setProperty("Tag", QStringLiteral("3"));
    webRoominfo->hide();
}

void frmEmptyWeb::ClearTexts(int place) {
    lbName[place]->clear();
    lblv[place]->clear();
}

void frmEmptyWeb::FillPlace(int place) {
    const TeamSlot& slot = Team().TeamSlots[static_cast<size_t>(place)];
    imgHead[place]->setPixmap(QPixmap());
    if (const Picture head = LoadHeadPic(slot.headId, QStringLiteral("frmEmptyWeb_0_%1").arg(place))) {
        imgHead[place]->setPixmap(QPixmap::fromImage(*head));
    }
    imgHead[place]->show();
    imgHead[place]->raise();
    imgHead[place]->setProperty("Tag", QString::number(slot.number));
    lbName[place]->setText(QStringLiteral("昵称：") + slot.nickName);
    lbName[place]->adjustSize();
    lblv[place]->setText(QStringLiteral("等级：") + QString::number(slot.level));
    lblv[place]->adjustSize();
}

void frmEmptyWeb::ShowTeam(bool show) {
    // Every place starts empty, so a member who joins always shows.
    for (int i = 0; i < kPlaces; ++i) {
        imgBG[i]->hide();
        imgHead[i]->hide();
        imgHead[i]->setProperty("Tag", QString());
        ClearTexts(i);
    }
    if (!show) return;
    lbCaption->show();
    const TeamRecord& team = Team();
    const int places = std::min<int>(team.TeamSize, kPlaces);
    for (int i = 0; i < places; ++i) imgBG[i]->show();
    for (int i = 0; i < places; ++i) {
        if (team.TeamSlots[static_cast<size_t>(i)].inUse) FillPlace(i);
    }
}

void frmEmptyWeb::AddFriend(int place) {
    if (place < 0 || place >= kPlaces) return;
    if (!imgHead[place]->property("Tag").toString().isEmpty()) return;
    FillPlace(place);
}

void frmEmptyWeb::DeletFriend(int place) {
    if (!IsSlotIndex(place)) return;
    TeamRecord& team = Team();
    if (team.TeamSlots[static_cast<size_t>(place)].seat == ShellMain().MyInfo.playerinfo.seat) {
        team.MyPartyRole = 0;
        ShowTeam(false);
        return;
    }
    if (place >= kPlaces) return;
    imgHead[place]->hide();
    imgHead[place]->setProperty("Tag", QString());
    ClearTexts(place);
}

void frmEmptyWeb::lbtips_Click(int16_t index) {
    const WindowRegistry& windows = ProgramWindows();
    OpenRoomInfoLink(index, lbtips[3]->property("Tag").toString(), windows.MainWidth, windows.MainHeight);
}

bool frmEmptyWeb::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int16_t i : {3, 4}) {
            if (watched == lbtips[i]) lbtips_Click(i);
        }
    }
    return SlotPanel::eventFilter(watched, event);
}

}  // namespace korvath
