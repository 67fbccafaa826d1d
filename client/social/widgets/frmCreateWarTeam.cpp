#include "client/social/widgets/frmCreateWarTeam.h"

#include "client/shell/ShellFocus.h"
#include "client/social/WarTeamCreateRules.h"
#include "client/social/widgets/TextBoxLimit.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/SongFont.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace korvath::social {
namespace {

constexpr int kCreateWarTeamTwipsPerPixel = 15;
constexpr QSize kCreateWarTeamSize(4800 / kCreateWarTeamTwipsPerPixel, 2835 / kCreateWarTeamTwipsPerPixel);
const QColor kBoxGround(6, 93, 135);
const QColor kCreateWarTeamMenuColour(240, 240, 240);  // the system colour of menus (4)

Picture CreateWarTeamSkin(const QString& key) { return SkinImageList().Picture(key); }

void StyleBox(QWidget* box) {
    box->setFont(SongFont(10.5));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, kBoxGround);
    palette.setColor(QPalette::Text, kCreateWarTeamMenuColour);
    box->setPalette(palette);
}

}  // namespace

frmCreateWarTeam::frmCreateWarTeam(QWidget* owner) : SkinnedWindow(owner) {
    setObjectName(QLatin1String(kFormName));
    initFrame();
    hide();
    EnterForm(QLatin1String(kFormName), this);
    SubFormClass(QStringLiteral("frmCreateWarTeam"), this);
}

frmCreateWarTeam::~frmCreateWarTeam() { LeaveForm(QLatin1String(kFormName), this); }

void frmCreateWarTeam::initFrame() {
    resize(kCreateWarTeamSize);
    SetBackground(CreateWarTeamSkin(QStringLiteral("createwarteam\\createwarteam.gif")));

    auto* name = new QLineEdit(this);
    name->setFrame(false);
    StyleBox(name);
    name->setGeometry(24, 61, 254, 17);
    textWarTeamName = name;
    connect(name, &QLineEdit::textChanged, this, [name] { CheckTextLenIsOk(name, kWarTeamNameBytes); });

    txtWarTeamInfo = new QPlainTextEdit(this);
    txtWarTeamInfo->setFrameShape(QFrame::NoFrame);
    StyleBox(txtWarTeamInfo);
    txtWarTeamInfo->setGeometry(24, 117, 254, 38);
    txtWarTeamInfo->document()->setDocumentMargin(0);
    txtWarTeamInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtWarTeamInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(txtWarTeamInfo, &QPlainTextEdit::textChanged, this, &frmCreateWarTeam::txtWarTeamInfo_Change);

    const auto button = [this](const QPoint& at, const QString& out, const QString& in) {
        return NewSkinButton(this, at, CreateWarTeamSkin(out), CreateWarTeamSkin(in));
    };
    iButOK = button({1080 / kCreateWarTeamTwipsPerPixel, 2400 / kCreateWarTeamTwipsPerPixel}, QStringLiteral("btn\\sure1.gif"),
                    QStringLiteral("btn\\sure2.gif"));
    iButCancel = button({2760 / kCreateWarTeamTwipsPerPixel, 2400 / kCreateWarTeamTwipsPerPixel}, QStringLiteral("btn\\back1.gif"),
                        QStringLiteral("btn\\back2.gif"));
    iButClose = button({4320 / kCreateWarTeamTwipsPerPixel, 120 / kCreateWarTeamTwipsPerPixel}, QStringLiteral("btn\\closeXX1.gif"),
                       QStringLiteral("btn\\closeXX2.gif"));
    connect(iButOK, &iButton::Click, this,
            [this] { CreateWarTeam(textWarTeamName->text(), txtWarTeamInfo->toPlainText()); });
    connect(iButCancel, &iButton::Click, this, &frmCreateWarTeam::ShutDown);
    connect(iButClose, &iButton::Click, this, &frmCreateWarTeam::ShutDown);
}

// The information box counts its line breaks as the CR LF they are sent as.
void frmCreateWarTeam::txtWarTeamInfo_Change() {
    QTextCursor cursor = txtWarTeamInfo->textCursor();
    const BoxText typed{txtWarTeamInfo->toPlainText(), cursor.position()};
    const BoxText kept = CutToByteLimit(typed, kWarTeamInfoBytes, &WarTeamInfoBytes);
    if (kept.text == typed.text) return;
    const QSignalBlocker quiet(txtWarTeamInfo);
    txtWarTeamInfo->setPlainText(kept.text);
    cursor = txtWarTeamInfo->textCursor();
    cursor.setPosition(kept.caret);
    txtWarTeamInfo->setTextCursor(cursor);
}

void frmCreateWarTeam::Display() {
    textWarTeamName->clear();
    txtWarTeamInfo->clear();
    if (isVisible()) return;
    const WindowRegistry& windows = ProgramWindows();
    move((windows.MainWidth / kCreateWarTeamTwipsPerPixel - width()) / 2, (windows.MainHeight / kCreateWarTeamTwipsPerPixel - height()) / 2);
    show();
    raise();
    textWarTeamName->setFocus();
}

void frmCreateWarTeam::ShutDown() {
    textWarTeamName->clear();
    txtWarTeamInfo->clear();
    FocusMainWindowWhenAllowed();
    hide();
}

}  // namespace korvath::social
