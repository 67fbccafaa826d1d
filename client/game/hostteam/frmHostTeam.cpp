/*
 * Builds the widgets of the host-team panel once and keeps them in step with the state held by
 * HostTeam(). A click goes to a handler of the panel or of its settings editor, which changes the
 * state; Mirror() then copies the whole state back into the widgets. The panel's handlers start
 * that copy through the `changed` call, while the editor has no such call, so the lambdas that use
 * it end with Refresh(). The window keeps almost no state of its own, and a change made directly
 * to a widget is lost at the next Mirror().
 */
#include "client/game/hostteam/frmHostTeam.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/hostteam/ClickLabel.h"
#include "client/game/hostteam/HostTeamGeometry.h"
#include "client/game/hostteam/HostTeamPanel.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/PictureShape.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace korvath {

using namespace hostteam;

namespace {

Picture Skin(const char* name) { return SkinImageList().Picture(QLatin1String(name)); }

// A picture that is not there gives a null pixmap, which callers can pass on to a label.
QPixmap Pixmap(const QString& name) {
    const Picture picture = SkinImageList().Picture(name);
    return picture && !picture->isNull() ? QPixmap::fromImage(*picture) : QPixmap();
}

QFont Font(int points, bool bold = false, bool song = false) {
    QFont font;
    if (song) font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// `ground` is 64 bits wide so that -1 can mean "no background" beside all 32-bit colours. Labels
// draw with the Window roles and line edits with Text and Base, hence both pairs are set.
// QColor::fromRgb ignores the alpha byte, so 0x00FFFF is opaque.
void Colour(QWidget& widget, uint32_t text, int64_t ground = -1) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(text));
    palette.setColor(QPalette::Text, QColor::fromRgb(text));
    if (ground >= 0) {
        palette.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(ground)));
        palette.setColor(QPalette::Base, QColor::fromRgb(static_cast<QRgb>(ground)));
    }
    widget.setPalette(palette);
    widget.setAutoFillBackground(ground >= 0);
}

ClickLabel* Label(QWidget* parent, QRect place, int points, uint32_t colour,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* label = new ClickLabel(parent);
    label->setGeometry(place);
    label->setFont(Font(points));
    label->setAlignment(align);
    Colour(*label, colour);
    return label;
}

void ChoseLook(iButton& button, uint32_t key) {
    button.SetMouseInPic(Skin("reuse\\chose2.gif"));
    button.SetMouseOutPic(Skin("reuse\\chose1.gif"));
    button.SetKeyColor(key);
}

// Repaints the window from the panel after a handler of the settings area.
void Refresh() {
    if (HostTeam().changed) HostTeam().changed();
}

// The label takes the picture's size, since ready marks and check boxes are created without one.
// If the picture is missing, the label is emptied and keeps its size.
void SetPicture(QLabel& label, const QString& name) {
    const QPixmap pixmap = Pixmap(name);
    label.setPixmap(pixmap);
    if (!pixmap.isNull()) label.resize(pixmap.size());
}

}  // namespace

// The widgets have to exist before `changed` is set, because Mirror() uses them without a null
// check. The panel may have changed before the window was made, so one Mirror() follows at once.
frmHostTeam::frmHostTeam() : QWidget(qobject_cast<QWidget*>(mainwindow::PageArea())) {
    hide();
    initFrame();
    EnterForm(QString::fromLatin1(kFormName), this);
    SubFormClass(QStringLiteral("frmHostTeam"), this);
    HostTeam().changed = [this] { Mirror(); };
    Mirror();
}

frmHostTeam::~frmHostTeam() {
    // The callback holds `this`, and the panel lives on after the window, so it has to be taken
    // out here.
    HostTeam().changed = nullptr;
    // The logic keeps the loaded flag: it outlives this window.
    WindowRegistry& windows = ProgramWindows();
    // The entry is removed only while it still points to this window; another window registered
    // under the same name stays.
    if (windows.Forms.value(QString::fromLatin1(kFormName)) == this)
        windows.Forms.remove(QString::fromLatin1(kFormName));
}

// These accessors do not check the index: 0 to 10 for the slot rows, 0 to 3 for lbDes.
QLabel& frmHostTeam::lbName(int i) { return *names_[static_cast<size_t>(i)]; }
QLabel& frmHostTeam::lbLevel(int i) { return *levels_[static_cast<size_t>(i)]; }
QLabel& frmHostTeam::lbWarTeam(int i) { return *warTeams_[static_cast<size_t>(i)]; }
QLabel& frmHostTeam::ImgReady(int i) { return *ready_[static_cast<size_t>(i)]; }
QLabel& frmHostTeam::lbDes(int n) { return *des_[static_cast<size_t>(n)]; }

void frmHostTeam::initFrame() {
    resize(kPanelWidth, kPanelHeight);
    ShapeToPicture(*this, Skin("hostlist\\tBackGround.gif"));
    BuildRows();
    BuildSettings();
    // Later children lie above earlier ones, so the pop-ups are built last; Mirror() raises them
    // as well when they show.
    BuildPopups();
}

void frmHostTeam::BuildRows() {
    for (int t = 0; t < 3; ++t) {
        spots_[static_cast<size_t>(t)] = Label(this, QRect(kSpotLeft, SpotTop(t), 60, 16), 10, kWhite);
        connect(spots_[static_cast<size_t>(t)], &ClickLabel::clicked, this, [t] { HostTeam().lbTeam_Click(t); });
    }
    for (int i = 0; i < kTeamSlotCount; ++i) {
        const auto s = static_cast<size_t>(i);
        names_[s] = Label(this, QRect(kNameLeft, RowTop(i), 140, 15), 10, kCyan);
        // Replaces the plain font that Label() has set with the bold one for names.
        names_[s]->setFont(Font(10, true, true));
        levels_[s] = Label(this, QRect(kLevelLeft, RowTop(i), 50, 15), 10, kCyan, Qt::AlignCenter);
        warTeams_[s] = Label(this, QRect(kWarTeamLeft, RowTop(i), 96, 15), 10, kCyan, Qt::AlignCenter);
        chose_[s] = new iButton(this);
        ChoseLook(*chose_[s], 0x000000);
        chose_[s]->setGeometry(kChoseLeft, ChoseTop(i), 17, 17);
        ready_[s] = new QLabel(this);
        // Just a position is given here; the size comes with the picture in Mirror().
        ready_[s]->move(kReadyLeft, RowTop(i));
        ready_[s]->hide();
        connect(chose_[s], &iButton::Click, this, [i] { HostTeam().btnChose_Click(i); });
        connect(names_[s], &ClickLabel::clicked, this, [i] { HostTeam().lbName_Click(i); });
        connect(levels_[s], &ClickLabel::clicked, this, [i] { HostTeam().lbLevel_Click(i); });
        connect(warTeams_[s], &ClickLabel::clicked, this, [i] { HostTeam().lbWarTeam_Click(i); });
    }
    const std::array<const char*, 4> tabPictures{"hostlist\\currHost2.gif", "hostlist\\hostList1.gif",
                                                 "hostlist\\liveBList1.gif", "hostlist\\videoList1.gif"};
    // The four tabs are 77 pixels high and touch each other: the last one starts at 13 + 77 * 3 =
    // 244 and ends at 321.
    for (int k = 0; k < 4; ++k) {
        auto* tab = new ClickLabel(this);
        tab->setGeometry(6, TabTop(k), 21, 77);
        tab->setPixmap(Pixmap(QLatin1String(tabPictures[static_cast<size_t>(k)])));
        tab->setScaledContents(true);
        tabs_[static_cast<size_t>(k)] = tab;
        connect(tab, &ClickLabel::clicked, this, [k] { HostTeam().iBtnTab_Click(k); });
    }
}

void frmHostTeam::BuildSettings() {
    const std::array<const char*, 6> tipTexts{"地图:", "命令：", "主机密码：", " (1～9999)", "中路模式：", "洗牌模式："};
    for (int k = 0; k < 6; ++k) {
        ClickLabel* tip = Label(this, QRect(kListLeft, 40 + 40 * k, 90, 15), 10, kCyan);
        tip->setText(QString::fromUtf8(tipTexts[static_cast<size_t>(k)]));
        tips_[static_cast<size_t>(k)] = tip;
        connect(tip, &ClickLabel::clicked, this, [] {
            HostTeam().settings.ClosePopups();
            Refresh();
        });
    }
    // The range hint leaves the column of captions and goes directly right of the password box,
    // which ends at 540 + 80 = 620.
    tips_[3]->move(620, 138);
    for (int k : {4, 5}) {
        // The two switch captions share one line with their check boxes at 600 and 690. With the
        // 90-pixel width from Label() the first would reach 630 and overlap its box, so both
        // shrink to their text first.
        tips_[static_cast<size_t>(k)]->adjustSize();
        tips_[static_cast<size_t>(k)]->move(k == 4 ? 540 : 630, 163);
    }
    for (int j = 0; j < 2; ++j) {
        ClickLabel* value = Label(this, QRect(kListLeft, 55 + 40 * j, 160, 18), 9, kCyan);
        Colour(*value, kCyan, kFieldBlue);
        values_[static_cast<size_t>(j)] = value;
        connect(value, &ClickLabel::doubleClicked, this, [j] {
            HostTeam().settings.lbValues_DblClick(j);
            Refresh();
        });
        auto* arrow = new iButton(this);
        ChoseLook(*arrow, 0xFFFFFF);
        arrow->setGeometry(698, 55 + 40 * j, 25, 25);
        show_[static_cast<size_t>(j)] = arrow;
        connect(arrow, &iButton::Click, this, [this, j] {
            // The arrow's own top is passed along so that the editor can place the list by it.
            HostTeam().settings.iBtnShow_Click(j, show_[static_cast<size_t>(j)]->y());
            Refresh();
        });
    }
    // Has the same rectangle as the command caption values_[1]; Mirror() shows one or the other.
    txtCmd_ = new QLineEdit(this);
    txtCmd_->setGeometry(kListLeft, 95, 160, 18);
    txtCmd_->setFrame(false);
    txtCmd_->setFont(Font(9, false, true));
    Colour(*txtCmd_, kWhite, kFieldBlue);
    txtCmd_->hide();
    // textEdited reports typing but not setText(), so the text Mirror() fills in is not sent back
    // to the editor.
    connect(txtCmd_, &QLineEdit::textEdited, this, [](const QString& text) { HostTeam().settings.cmdEditText = text; });
    connect(txtCmd_, &QLineEdit::editingFinished, this, [] {
        // Qt emits editingFinished on Enter and again when the box loses the focus, which also
        // happens when Mirror() hides it. Once the edit is closed, this test keeps the same text
        // from being applied a second time.
        if (!HostTeam().settings.cmdEditVisible) return;
        HostTeam().settings.txtCmd_Apply();
        Refresh();
    });
    txtPwd_ = new QLineEdit(this);
    txtPwd_->setGeometry(kListLeft, 135, 80, 18);
    txtPwd_->setFrame(false);
    // Four characters cap the number at 9999, as the hint beside the box says.
    txtPwd_->setMaxLength(4);
    txtPwd_->setFont(Font(12, false, true));
    Colour(*txtPwd_, kWhite, kFieldBlue);
    txtPwd_->installEventFilter(this);
    // The editor may turn the typed text into a different password, and the Refresh() then writes
    // that result back into the box.
    connect(txtPwd_, &QLineEdit::textChanged, this, [](const QString& text) {
        HostTeam().settings.txtPwd_Change(text);
        Refresh();
    });
    for (int n = 0; n < 2; ++n) {
        auto* check = new ClickLabel(this);
        check->move(n == 0 ? 600 : 690, 165);
        checks_[static_cast<size_t>(n)] = check;
        connect(check, &ClickLabel::clicked, this, [n] {
            HostTeam().settings.imgCheck_Click(n);
            Refresh();
        });
    }
    ok_ = new iButton(this);
    ok_->SetMouseInPic(Skin("btn\\use2.gif"));
    ok_->SetMouseOutPic(Skin("btn\\use1.gif"));
    ok_->SetNoUsePic(Skin("btn\\use3.gif"));
    ok_->setGeometry(645, 200, 73, 33);
    connect(ok_, &iButton::Click, this, [] {
        HostTeam().settings.ibtnOK_Click();
        Refresh();
    });
    // The counter des_[2] stands between its caption and its unit; des_[0] is the hint below them.
    // Mirror() shows and hides all four together.
    des_[1] = Label(this, QRect(540, 230, 80, 30), 15, kCyan);
    des_[1]->setText(QStringLiteral("倒计时:"));
    des_[2] = Label(this, QRect(620, 230, 60, 30), 15, kMagenta, Qt::AlignCenter);
    des_[3] = Label(this, QRect(680, 230, 30, 30), 15, kCyan);
    des_[3]->setText(QStringLiteral(" 秒"));
    des_[0] = Label(this, QRect(540, 260, 180, 60), 9, kCyan, Qt::AlignLeft | Qt::AlignTop);
    des_[0]->setWordWrap(true);
    des_[0]->setText(QStringLiteral("(提示: 活动开始\"15分钟\"对手未到齐,则自动晋级)"));
}

// Both pop-ups are background labels with their entries as children, so moving, hiding or raising
// the background takes the entries along.
void frmHostTeam::BuildPopups() {
    auto* menu = new QLabel(this);
    menu->setGeometry(kMenuLeft, 0, 178, 38);
    menu->setPixmap(Pixmap(QStringLiteral("reuse\\itemBackGround.gif")));
    menu->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    menu->hide();
    picSelect_ = menu;
    const std::array<QString, 2> entries{QStringLiteral("打开"), QStringLiteral("关闭着的。")};
    for (int n = 0; n < 2; ++n) {
        ClickLabel* item = Label(menu, QRect(4, 4 + 16 * n, 170, 16), 10, kWhite);
        item->setText(entries[static_cast<size_t>(n)]);
        items_[static_cast<size_t>(n)] = item;
        connect(item, &ClickLabel::clicked, this, [n] { HostTeam().lbItems_Click(n); });
        connect(item, &ClickLabel::hovered, this, [n] { HostTeam().lbItems_MouseMove(n); });
    }
    auto* list = new QLabel(this);
    list->setObjectName(QStringLiteral("picSelect2"));
    list->setPixmap(Pixmap(QStringLiteral("reuse\\itemBackGround.gif")));
    // The list changes its height with the number of entries, so its picture has to stretch.
    list->setScaledContents(true);
    list->setGeometry(kListLeft, 0, 178, 8);
    list->hide();
    picSelect2_ = list;
    // All ten entry labels are made up front; Mirror() fills and shows as many as the list has.
    for (int n = 0; n < HostSettingsEditor::kListEntries; ++n) {
        ClickLabel* item = Label(list, QRect(2, 6 + 16 * n, 178, 16), 10, kWhite);
        items2_[static_cast<size_t>(n)] = item;
        connect(item, &ClickLabel::clicked, this, [n] {
            HostTeam().settings.lbItems2_Click(n);
            Refresh();
        });
        connect(item, &ClickLabel::hovered, this, [n] {
            HostTeam().settings.lbItems2_MouseMove(n);
            Refresh();
        });
    }
}

// Copies the panel's state into the widgets, in that direction alone. It runs after every handler,
// also in the middle of typing, so the two text boxes are written under conditions while the plain
// labels are simply overwritten.
void frmHostTeam::Mirror() {
    const HostTeamPanel& panel = HostTeam();
    for (int i = 0; i < kTeamSlotCount; ++i) {
        const auto s = static_cast<size_t>(i);
        const SlotRowView& row = panel.rows[s];
        names_[s]->setText(row.name);
        Colour(*names_[s], row.nameColour);
        levels_[s]->setText(row.level);
        warTeams_[s]->setText(row.warTeam);
        SetPicture(*ready_[s], row.readyPicture);
        ready_[s]->setVisible(row.readyVisible);
        chose_[s]->setVisible(panel.choseVisible);
    }
    picSelect_->move(kMenuLeft, panel.menuTop);
    picSelect_->setVisible(panel.menuVisible);
    if (panel.menuVisible) picSelect_->raise();
    for (size_t n = 0; n < items_.size(); ++n) Colour(*items_[n], panel.menuColour[n]);

    const HostSettingsEditor& editor = panel.settings;
    values_[0]->setText(editor.mapCaption);
    values_[1]->setText(editor.cmdCaption);
    values_[1]->setVisible(!editor.cmdEditVisible);
    // The box is filled, focused and selected just once, when it opens; doing this on each repaint
    // would select the text again under the user's hands. isHidden() asks about the box itself,
    // whereas isVisible() would also be false while the whole window is hidden.
    if (editor.cmdEditVisible && txtCmd_->isHidden()) {
        txtCmd_->setText(editor.cmdEditText);
        txtCmd_->show();
        txtCmd_->setFocus();
        txtCmd_->selectAll();
    } else if (!editor.cmdEditVisible) {
        txtCmd_->hide();
    }
    // Writing the text only when it differs keeps the cursor in place during normal typing. The
    // blocker stops textChanged, which would otherwise call txtPwd_Change and start another
    // Mirror() inside this one.
    if (txtPwd_->text() != editor.pwd) {
        const QSignalBlocker quiet(txtPwd_);
        txtPwd_->setText(editor.pwd);
        txtPwd_->setCursorPosition(static_cast<int>(editor.pwd.size()));
    }
    txtPwd_->setEnabled(editor.pwdEnabled);
    for (size_t n = 0; n < checks_.size(); ++n) {
        SetPicture(*checks_[n], editor.switchOn[n] ? QStringLiteral("reuse\\check_2.gif") : QStringLiteral("reuse\\check_1.gif"));
    }
    ok_->SetEnabled(editor.okEnabled);
    picSelect2_->setGeometry(kListLeft, editor.listTop, editor.listVisible ? HostSettingsEditor::kListWidth : 178,
                             std::max(editor.listHeight, 8));
    for (int n = 0; n < HostSettingsEditor::kListEntries; ++n) {
        ClickLabel& item = *items2_[static_cast<size_t>(n)];
        // Labels beyond the end of the list are hidden and emptied, so that no entry of a longer
        // earlier list remains.
        item.setVisible(n < editor.listItems.size());
        item.setText(n < editor.listItems.size() ? editor.listItems[n] : QString());
        const bool lit = editor.highlighted[static_cast<size_t>(n)];
        // With -1 the label stops filling its background, which removes the blue of an earlier
        // highlight.
        Colour(item, lit ? kCyan : kWhite, lit ? static_cast<int64_t>(kFieldBlue) : -1);
    }
    picSelect2_->setVisible(editor.listVisible);
    if (editor.listVisible) picSelect2_->raise();

    for (QLabel* label : des_) label->setVisible(panel.countdownVisible);
    des_[2]->setText(panel.seconds);
}

// Puts the window into `obj` and shows it there; a null `obj` changes nothing.
void frmHostTeam::Display(QWidget* obj, int x_parent, int y_parent) {
    if (!obj) return;
    // setParent() hides a widget in Qt, so show() has to come after it. For the same container the
    // step is skipped.
    if (container_ != obj) {
        container_ = obj;
        setParent(obj);
    }
    show();
    // The pop-ups close in the panel's state too, or its next repaint shows them again.
    HostTeamPanel& panel = HostTeam();
    panel.settings.ShowItems({}, false);
    // Comes after ShowItems because its Changed() runs Mirror(), which then closes the list and
    // the slot menu on screen together.
    panel.HideSlotMenu();
    setGeometry(0, 0, width(), height());
    obj->move(x_parent, y_parent);
    if (obj->isHidden()) obj->show();
}

// Hides the window without destroying it. The main window gets the focus just when it is visible,
// neither minimised nor maximised, and IsWar3Foreground() answers false. Clearing container_ makes
// the next Display() set the parent again, even for the same container.
void frmHostTeam::ShutDown() {
    QWidget* main = window();
    if (main && main != this && main->isVisible() && main->windowState() == Qt::WindowNoState && !IsWar3Foreground())
        main->setFocus();
    container_ = nullptr;
    hide();
}

void frmHostTeam::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Picture ground = Skin("hostlist\\tBackGround.gif");
    if (ground && !ground->isNull()) painter.drawImage(0, 0, *ground);
}

// A press on the bare background closes open pop-ups.
void frmHostTeam::mousePressEvent(QMouseEvent*) {
    HostTeam().settings.ClosePopups();
    Refresh();
}

// Entering the password box closes the pop-ups. The event is not consumed: the base class answers
// false, so the box still gets its focus event and shows the cursor.
bool frmHostTeam::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPwd_ && event->type() == QEvent::FocusIn) {
        HostTeam().settings.ClosePopups();
        Mirror();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace korvath
