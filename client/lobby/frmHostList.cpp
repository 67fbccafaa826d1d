#include "client/lobby/frmHostList.h"

#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "client/ui/widgets/ucListWidget.h"

#include <QLabel>

namespace korvath {
namespace {

struct Header {
    const char* text;
    int left;
};
constexpr std::array<Header, HostListPanel::kHeaders> kHeaders = {{{"主机名称", 35},
                                                                  {"地图", 190},
                                                                  {"命令", 287},
                                                                  {"人数", 373},
                                                                  {"网速", 439},
                                                                  {"直播编号", 39},
                                                                  {"名称", 165},
                                                                  {"人数", 275},
                                                                  {"时间", 340},
                                                                  {"录像编号", 39},
                                                                  {"名称", 165},
                                                                  {"人数", 275},
                                                                  {"时间", 340}}};

// Tab pictures carry white lettering, so no colour of them is see-through.
constexpr uint32_t kNoKeyColour = 0xFF00FF;

Picture Skin(const QString& name) { return SkinImageList().Picture(name); }

}  // namespace

frmHostList::frmHostList()
    : SlotPanel(QLatin1String(kFormName), QSize(510, 332), QStringLiteral("hostlist\\hlBackGround.gif")),
      hostList(new ucListWidget(this)),
      Hostinfo{new ucListWidget(this), new ucListWidget(this)},
      iBtnRef(new iButton(this)),
      panel_(hostList->List(), Hostinfo[0]->List(), Hostinfo[1]->List()) {
    panel_.pictures = &Skin;
    panel_.shown = [this] { Mirror(); };
    for (int i = 0; i < HostListPanel::kHeaders; ++i) {
        auto* label = new QLabel(QString::fromUtf8(kHeaders[i].text), this);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(kHeaders[i].left, 16, 90, 16);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setStyleSheet(QStringLiteral("color: rgb(240, 240, 240); background: transparent;"));
        label->hide();
        tipInfo[i] = label;
    }
    for (int t = 0; t < HostListPanel::kTabs; ++t) {
        auto* tab = new iButton(this);
        tab->setGeometry(6, 13 + 77 * t, 21, 77);
        tab->SetClickMoveEnable(false);
        tab->SetKeyColor(kNoKeyColour);
        connect(tab, &iButton::Click, this, [this, t] { iBtnTab_Click(static_cast<int16_t>(t)); });
        iBtnTab[t] = tab;
    }
    for (ucListWidget* list : {hostList, Hostinfo[0], Hostinfo[1]}) list->setGeometry(29, 36, 460, 282);
    panel_.initFrame();
    connect(hostList, &ucListWidget::ItemDblClick, this, [this] { panel_.hostList_ItemDblClick(); });
    for (int i = 0; i < 2; ++i) {
        connect(Hostinfo[i], &ucListWidget::ItemDblClick, this,
                [this, i] { panel_.Hostinfo_ItemDblClick(static_cast<int16_t>(i)); });
    }
    iBtnRef->move(450, 15);
    iBtnRef->SetMouseOutPicSized(Skin(QStringLiteral("reuse\\refresh1.gif")));
    iBtnRef->SetMouseInPic(Skin(QStringLiteral("reuse\\refresh2.gif")));
    connect(iBtnRef, &iButton::Click, this, [this] { panel_.iBtnRef_Click(); });
    Mirror();
}

void frmHostList::Mirror() {
    for (int t = 0; t < HostListPanel::kTabs; ++t) {
        const Picture picture = Skin(QLatin1String(HostListPanel::kTabPictures[panel_.tabPicture[t]]));
        iButton* tab = iBtnTab[t];
        tab->SetMouseInPic(picture);
        tab->SetNoUsePic(picture);
        tab->SetMouseOutPic(picture);
        tab->SetEnabled(panel_.tabEnabled[t]);
    }
    for (int i = 0; i < HostListPanel::kHeaders; ++i) tipInfo[i]->setVisible(panel_.tipVisible[i]);
    hostList->setVisible(panel_.hostListVisible);
    for (int i = 0; i < 2; ++i) Hostinfo[i]->setVisible(panel_.hostinfoVisible[i]);
    iBtnRef->setVisible(panel_.refVisible);
    if (panel_.refVisible) iBtnRef->raise();
}

}  // namespace korvath
