#include "client/settings/SetPathWindow.h"

#include "client/game/start/GetUsefulPath.h"
#include "client/settings/ClickImage.h"
#include "client/settings/ExeFileDialog.h"
#include "client/settings/MountTable.h"
#include "client/settings/SearchPanel.h"
#include "client/settings/War3KeyWindow.h"
#include "client/shell/ShellFocus.h"
#include "client/ui/SkinPalette.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "client/ui/widgets/Colours.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "platform/events/DoEvents.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace korvath {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr uint32_t kListText = 0xF0F000;    // RGB(0, 240, 240)
constexpr uint32_t kSetPathWindowListGround = 0x412001;  // RGB(1, 32, 65)
const QString kBackground = QStringLiteral("setpath\\setpath.gif");

Picture SetPathWindowSkin(const QString& path) { return SkinImageList().Picture(path); }

QWidget* MainWindow() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

void ShowMessage(const QString& text) { ShowSystemMessageBox(text); }

}  // namespace

SetPathWindow& SetPathWindow::Loaded() {
    if (auto* window = qobject_cast<SetPathWindow*>(ProgramWindows().Forms.value(QLatin1String(kFormName)).data())) {
        return *window;
    }
    auto* window = new SetPathWindow(MainWindow());
    window->Form_Load();
    return *window;
}

SetPathWindow::SetPathWindow(QWidget* mainWindow)
    : SkinnedWindow(mainWindow, mainWindow ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint | Qt::Tool),
      form_(GamePathForm::Hooks{&ShowMessage, &GetUsefulPath},
            DriveSearch::Hooks{&ReadMountTable,
                               [this] {
                                   if (picSearch) picSearch->ShowProgress(form_.search);
                                   platform::DoEvents();
                               },
                               &GetUsefulPath, &ShowMessage}),
      fileDialog_(&ExeFileDialog::Choose) {
    setObjectName(QLatin1String(kFormName));
    setWindowTitle(QStringLiteral("Korvath对战平台--游戏路径设置"));
    hide();
}

SetPathWindow::~SetPathWindow() {
    LeaveForm(QLatin1String(kFormName), this);
}

void SetPathWindow::Form_Load() {
    initFrame();
    EnterForm(QLatin1String(kFormName), this);
    SubFormClass(QLatin1String(kFormName), this);
}

void SetPathWindow::initFrame() {
    setFixedSize(kWidth, kHeight);

    listgame = new QListWidget(this);
    listgame->setGeometry(18, 95, 158, 222);
    QFont song;
    song.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    song.setPointSizeF(10.5);
    listgame->setFont(song);
    QPalette listColours = listgame->palette();
    listColours.setColor(QPalette::Text, FromColorRef(kListText));
    listColours.setColor(QPalette::Base, FromColorRef(kSetPathWindowListGround));
    listgame->setPalette(listColours);
    connect(listgame, &QListWidget::currentRowChanged, this, [this] { listgame_Click(); });

    lblsetexename = new QLabel(this);
    lblsetexename->setTextFormat(Qt::PlainText);
    lblsetexename->setAttribute(Qt::WA_TranslucentBackground);
    QPalette labelColours = lblsetexename->palette();
    labelColours.setColor(QPalette::WindowText, FromPalette(palette::Text));
    lblsetexename->setPalette(labelColours);
    lblsetexename->setGeometry(424, 128, 145, 17);
    Text1 = new QLineEdit(this);
    Text1->setGeometry(298, 161, 222, 20);
    Text2 = new QLineEdit(this);
    Text2->setGeometry(298, 209, 222, 20);

    struct ButtonSpec {
        QPoint at;
        const char* normal;
        const char* hover;
    };
    const std::array<ButtonSpec, 4> buttons = {{{{376, 184}, "setpath\\setpath_0_1.gif", "setpath\\setpath_0_2.gif"},
                                                {{464, 184}, "setpath\\setpath_1_1.gif", "setpath\\setpath_1_2.gif"},
                                                {{416, 320}, "btn\\sure1.gif", "btn\\sure2.gif"},
                                                {{496, 320}, "btn\\cancel1.gif", "btn\\cancel2.gif"}}};
    for (size_t i = 0; i < buttons.size(); ++i) {
        iButton* button =
            NewSkinButton(this, buttons[i].at, SetPathWindowSkin(QLatin1String(buttons[i].normal)), SetPathWindowSkin(QLatin1String(buttons[i].hover)));
        connect(button, &iButton::Click, this, [this, i] { iButSet_Click(static_cast<int>(i)); });
        iButSet[i] = button;
    }
    iButClose = NewSkinButton(this, {576, 0}, SetPathWindowSkin(QStringLiteral("btn\\xx1.gif")), SetPathWindowSkin(QStringLiteral("btn\\xx2.gif")));
    connect(iButClose, &iButton::Click, this, &SetPathWindow::ShutDown);

    for (int i = 0; i < 2; ++i) {
        imgGameSetBut[static_cast<size_t>(i)] = new ClickImage(this);
        connect(imgGameSetBut[static_cast<size_t>(i)], &ClickImage::Click, this, [this, i] { imgGameSetBut_Click(i); });
    }
    imgGameSetBut[1]->setGeometry(14, 36, 110, 18);
    imgGameSetBut[0]->setGeometry(104, 36, 110, 18);

    picSearch = new SearchPanel(this);
    for (size_t i = 0; i < picSearch->iButSet.size(); ++i) {
        connect(picSearch->iButSet[i], &iButton::Click, this, [this, i] { iButSet_Click(static_cast<int>(i) + 4); });
    }
    connect(picSearch->iBSearchClose, &iButton::Click, this, [this] { iButSet_Click(6); });
    form_.search.FillDrives();
    Show();

    SetBackground(SetPathWindowSkin(kBackground));
    ShapeToBackground();
}

void SetPathWindow::Read() {
    form_.Text1 = Text1->text();
    form_.Text2 = Text2->text();
    form_.listIndex = listgame->currentRow();
    picSearch->Read(form_.search);
}

void SetPathWindow::Show() {
    {
        const QSignalBlocker quiet(listgame);
        QStringList shown;
        for (int i = 0; i < listgame->count(); ++i) shown << listgame->item(i)->text();
        if (shown != form_.listgame) {
            listgame->clear();
            listgame->addItems(form_.listgame);
        }
        listgame->setCurrentRow(form_.listIndex);
    }
    lblsetexename->setText(form_.lblsetexename);
    if (Text1->text() != form_.Text1) Text1->setText(form_.Text1);
    if (Text2->text() != form_.Text2) Text2->setText(form_.Text2);
    picSearch->Show(form_.search, form_.lblgamename, form_.lblexename);
}

void SetPathWindow::Display(int x, int y) {
    if (isVisible()) return;
    Read();
    form_.visible = false;
    form_.Display(x, y);
    Present();
}

void SetPathWindow::ReturnFromOtherTab(int x, int y) {
    if (isVisible()) return;
    Read();
    form_.visible = false;
    form_.ReturnFromOtherTab(x, y);
    Present();
}

void SetPathWindow::Present() {
    Show();
    move(form_.place.x() / kTwipsPerPixel, form_.place.y() / kTwipsPerPixel);
    show();
    raise();
}

void SetPathWindow::ShutDown() {
    form_.ShutDown();
    FocusMainWindowWhenAllowed();
    hide();
}

void SetPathWindow::listgame_Click() {
    Read();
    form_.Setexename();
    Show();
}

void SetPathWindow::picSearchDisplay() {
    form_.search.Display();
    picSearch->move((kWidth - SearchPanel::kWidth) / 2, (kHeight - SearchPanel::kHeight) / 2);
    Show();
    picSearch->raise();
}

void SetPathWindow::StartSearch() {
    const QString exeName = form_.SelExeName;
    form_.search.Start(exeName, [this] { return form_.SelExeName; });
    Read();
    Show();
}

void SetPathWindow::iButSet_Click(int index) {
    Read();
    switch (index) {
        case 0: {
            // Browsing ends a running search before the dialog opens.
            form_.search.bSearching = false;
            const QString chosen = fileDialog_ ? fileDialog_(this, form_.SelExeName) : QString();
            Read();
            form_.Browse(chosen);
            break;
        }
        case 1:
            if (form_.search.visible) {
                form_.search.ShutDown();
            } else {
                picSearchDisplay();
            }
            break;
        case 2:
            if (form_.Ok()) {
                ShutDown();
                return;
            }
            break;
        case 3:
            ShutDown();
            return;
        case 4:
            StartSearch();
            return;
        case 5:
            form_.search.Stop();
            break;
        case 6:
            form_.search.ShutDown();
            break;
        case 7:
            form_.search.Take(form_.Text1);
            break;
        default:
            return;
    }
    Show();
}

void SetPathWindow::imgGameSetBut_Click(int index) {
    if (index != 0) return;
    War3KeyWindow::Loaded().Display(x() * kTwipsPerPixel, y() * kTwipsPerPixel);
    Read();
    form_.LeaveForOtherTab();
    FocusMainWindowWhenAllowed();
    hide();
}

void SetPathWindow::closeEvent(QCloseEvent* event) {
    ShutDown();
    event->ignore();
}

}  // namespace korvath
