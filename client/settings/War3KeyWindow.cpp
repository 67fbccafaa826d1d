#include "client/settings/War3KeyWindow.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/settings/ClickImage.h"
#include "client/settings/GamePathForm.h"
#include "client/settings/KeyBoxEdit.h"
#include "client/settings/SetPathWindow.h"
#include "client/shell/ShellFocus.h"
#include "client/ui/SkinPalette.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/Colours.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>

namespace korvath {
namespace {

constexpr int kWar3KeyWindowTwipsPerPixel = 15;
constexpr uint32_t kBoxGround = 0x763A03;  // RGB(3, 58, 118)
const QString kWar3KeyWindowBackground = QStringLiteral("warkey\\warkey.gif");
// The holders of the switch pictures: 0 off, 1 on.
const std::array<QString, 2> kSwitchPictures = {QStringLiteral("warkey\\check_0.gif"),
                                                 QStringLiteral("warkey\\check_1.gif")};

// Where the boxes start in KeyBoxes(), the arrays in the key record's order;
// the skills' boxes, from 4, are reached through the record alone.
constexpr int kHeroes = 0, kPacks = 8, kKeys = 14;

Picture War3KeyWindowSkin(const QString& path) { return SkinImageList().Picture(path); }

QWidget* War3KeyWindowMainWindow() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

void PaintBox(KeyBoxEdit* box, bool bordered) {
    QPalette colours = box->palette();
    colours.setColor(QPalette::Base, FromColorRef(kBoxGround));
    colours.setColor(QPalette::Text, FromPalette(palette::Text));
    box->setPalette(colours);
    box->setFrame(bordered);
    if (!bordered) {
        QFont font;
        font.setFamilies({QStringLiteral("MS Serif"), QStringLiteral("WenQuanYi Micro Hei")});
        font.setPointSizeF(8.25);
        box->setFont(font);
    }
}

}  // namespace

War3KeyWindow& War3KeyWindow::Loaded() {
    if (auto* window = qobject_cast<War3KeyWindow*>(ProgramWindows().Forms.value(QLatin1String(kFormName)).data())) {
        return *window;
    }
    auto* window = new War3KeyWindow(War3KeyWindowMainWindow());
    window->Form_Load();
    return *window;
}

War3KeyWindow::War3KeyWindow(QWidget* mainWindow)
    : SkinnedWindow(mainWindow, mainWindow ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QLatin1String(kFormName));
    setWindowTitle(QStringLiteral("魔兽争霸游戏快捷键自定义"));
    editor_.writeData = ProcessTessinWriter();
    editor_.sendMsg51 = [](int16_t seat, int32_t gameId, const QString& keyText) { SendMsg_51(seat, gameId, keyText); };
    hide();
}

War3KeyWindow::~War3KeyWindow() {
    LeaveForm(QLatin1String(kFormName), this);
}

void War3KeyWindow::Form_Load() {
    initFrame();
    EnterForm(QLatin1String(kFormName), this);
    SubFormClass(QLatin1String(kFormName), this);
}

void War3KeyWindow::initFrame() {
    setFixedSize(kWidth, kHeight);
    MakeKeyBoxes();

    for (int i = 0; i < 2; ++i) {
        imgWarKeyBut_[static_cast<size_t>(i)] = new ClickImage(this);
        connect(imgWarKeyBut_[static_cast<size_t>(i)], &ClickImage::Click, this, [this, i] { imgWarKeyBut_Click(i); });
    }
    imgWarKeyBut_[0]->setGeometry(104, 36, 102, 18);
    imgWarKeyBut_[1]->setGeometry(14, 36, 102, 18);

    const std::array<QPoint, 2> switchPlaces = {QPoint(24, 72), QPoint(160, 72)};
    for (size_t i = 0; i < 2; ++i) {
        imgCheck_[i] = new ClickImage(this);
        imgCheck_[i]->setGeometry(QRect(switchPlaces[i], QSize(12, 12)));
        // Before the first fill switch 0 shows on and switch 1 off.
        imgCheck_[i]->SetPicture(War3KeyWindowSkin(kSwitchPictures[i == 0 ? 1 : 0]));
        connect(imgCheck_[i], &ClickImage::Click, this, [this, i] { imgCheck_Click(static_cast<int>(i)); });
    }

    struct ButtonSpec {
        QPoint at;
        const char* normal;
        const char* hover;
    };
    const std::array<ButtonSpec, 3> buttons = {{{{448, 80}, "warkey\\warkey_0_1.gif", "warkey\\warkey_0_2.gif"},
                                                {{448, 112}, "btn\\save1.gif", "btn\\save2.gif"},
                                                {{536, 112}, "btn\\quit1.gif", "btn\\quit2.gif"}}};
    for (size_t i = 0; i < buttons.size(); ++i) {
        iButton* button =
            NewSkinButton(this, buttons[i].at, War3KeyWindowSkin(QLatin1String(buttons[i].normal)), War3KeyWindowSkin(QLatin1String(buttons[i].hover)));
        connect(button, &iButton::Click, this, [this, i] { iButWarKey_Click(static_cast<int>(i)); });
        iButWarKey_[i] = button;
    }
    iButClose = NewSkinButton(this, {576, 0}, War3KeyWindowSkin(QStringLiteral("btn\\xx1.gif")), War3KeyWindowSkin(QStringLiteral("btn\\xx2.gif")));
    connect(iButClose, &iButton::Click, this, &War3KeyWindow::ShutDown);

    SetBackground(War3KeyWindowSkin(kWar3KeyWindowBackground));
    ShapeToBackground();
}

void War3KeyWindow::MakeKeyBoxes() {
    War3KeyBoxes& b = editor_.boxes;
    const auto add = [this](KeyBox& record, QRect place, bool bordered, bool recordsTab) {
        auto* box = new KeyBoxEdit(record, recordsTab, this);
        box->setGeometry(place);
        PaintBox(box, bordered);
        keyBoxes_.push_back(box);
        return box;
    };
    const char* heroKeys[] = {"F1", "F2", "F3", "F4"};
    for (int i = 0; i < 4; ++i) {
        b.txtHero[static_cast<size_t>(i)].text = QLatin1String(heroKeys[i]);
        add(b.txtHero[static_cast<size_t>(i)], QRect(67 + 91 * i, 122, 43, 16), true, false);
    }
    // The skill boxes stand in a frame below the window's visible height and
    // take no input.
    Frame5 = new QGroupBox(QStringLiteral("英雄4技能快捷键"), this);
    Frame5->setGeometry(8, 432, 449, 47);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QStringLiteral("技能%1").arg(i + 1), Frame5);
        label->setGeometry(8 + 110 * i, 20, 40, 16);
        auto* box = new KeyBoxEdit(b.txtSkill[static_cast<size_t>(i)], false, Frame5);
        box->setGeometry(50 + 110 * i, 20, 43, 16);
        box->setEnabled(false);
        keyBoxes_.push_back(box);
    }
    const auto pairRow = [](int i) { return 172 + 19 * (i / 2); };
    for (int i = 0; i < 6; ++i) {
        add(b.txtPack[static_cast<size_t>(i)], QRect(i % 2 == 0 ? 76 : 179, pairRow(i), 50, 16), false, true);
    }
    for (int i = 0; i < 6; ++i) {
        add(b.txtKey[static_cast<size_t>(i)], QRect(i % 2 == 0 ? 298 : 467, pairRow(i), 43, 16), false, false);
    }
    for (int i = 0; i < 6; ++i) {
        add(b.txtUerKey[static_cast<size_t>(i)], QRect(i % 2 == 0 ? 384 : 552, pairRow(i), 43, 16), false, false);
    }
    const std::array<std::pair<std::array<KeyBox, 4>*, int>, 7> columns = {{{&b.txtCom21, 27},
                                                                            {&b.txtCom22, 90},
                                                                            {&b.txtCom23, 180},
                                                                            {&b.txtCom31, 266},
                                                                            {&b.txtCom32, 344},
                                                                            {&b.txtCom33, 421},
                                                                            {&b.txtCom34, 523}}};
    for (const auto& [column, left] : columns) {
        for (int r = 0; r < 4; ++r) add((*column)[static_cast<size_t>(r)], QRect(left, 260 + 19 * r, 43, 16), false, false);
    }
}

KeyBoxEdit* War3KeyWindow::txtHero(int index) const { return keyBoxes_.at(static_cast<size_t>(kHeroes + index)); }
KeyBoxEdit* War3KeyWindow::txtPack(int index) const { return keyBoxes_.at(static_cast<size_t>(kPacks + index)); }
KeyBoxEdit* War3KeyWindow::txtKey(int index) const { return keyBoxes_.at(static_cast<size_t>(kKeys + index)); }

void War3KeyWindow::Pull() {
    for (KeyBoxEdit* box : keyBoxes_) box->Pull();
    for (size_t i = 0; i < imgCheck_.size(); ++i) {
        const int picture = editor_.boxes.imgCheck[i].picture;
        if (picture == 0 || picture == 1) imgCheck_[i]->SetPicture(War3KeyWindowSkin(kSwitchPictures[static_cast<size_t>(picture)]));
    }
}

void War3KeyWindow::Display(int x, int y) {
    if (isVisible()) return;
    editor_.Fill();
    Pull();
    const WindowRegistry& windows = ProgramWindows();
    const QPoint place = SettingsTabPlace(x, y, windows.MainWidth, windows.MainHeight);
    move(place.x() / kWar3KeyWindowTwipsPerPixel, place.y() / kWar3KeyWindowTwipsPerPixel);
    show();
    raise();
}

void War3KeyWindow::ShutDown() {
    FocusMainWindowWhenAllowed();
    hide();
}

void War3KeyWindow::iButWarKey_Click(int index) {
    switch (index) {
        case 0:
            editor_.RestoreDefaults();
            Pull();
            break;
        case 1:
            editor_.Save();
            ShutDown();
            break;
        case 2:
            ShutDown();
            break;
        default:
            break;
    }
}

void War3KeyWindow::imgCheck_Click(int index) {
    editor_.ToggleSwitch(index);
    Pull();
}

void War3KeyWindow::imgWarKeyBut_Click(int index) {
    if (index != 1) return;
    SetPathWindow::Loaded().ReturnFromOtherTab(x() * kWar3KeyWindowTwipsPerPixel, y() * kWar3KeyWindowTwipsPerPixel);
    ShutDown();
}

// A request to close only hides the tab.
void War3KeyWindow::closeEvent(QCloseEvent* event) {
    ShutDown();
    event->ignore();
}

}  // namespace korvath
