#include "client/shell/frmTips.h"

#include "client/shell/NoticeKinds.h"
#include "client/shell/ShellFocus.h"
#include "client/shellmain/FormLoading.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QLabel>

namespace korvath {
namespace {

Picture TipsSkin(const QString& key) { return SkinImageList().Picture(key); }

}  // namespace

frmTips::frmTips(QWidget* mainWindow) : SkinnedWindow(mainWindow) {
    setObjectName(QLatin1String(kFormName));
    hide();
    resize(342, 200);
    btnOK_ = NewSkinButton(this, {136, 168}, TipsSkin(QStringLiteral("btn\\sure1.gif")), TipsSkin(QStringLiteral("btn\\sure2.gif")));
    btnClose_ =
        NewSkinButton(this, {316, 13}, TipsSkin(QStringLiteral("btn\\closeXX1.gif")), TipsSkin(QStringLiteral("btn\\closeXX2.gif")));
    connect(btnOK_, &iButton::Click, this, &frmTips::ShutDown);
    connect(btnClose_, &iButton::Click, this, &frmTips::ShutDown);
    lblNote_ = new QLabel(this);
    lblNote_->setTextFormat(Qt::PlainText);
    lblNote_->setWordWrap(true);
    lblNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblNote_->setAttribute(Qt::WA_TranslucentBackground);
    lblNote_->setGeometry(32, 80, 265, 57);
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(10.5);
    lblNote_->setFont(font);
    QPalette palette = lblNote_->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 255, 255));
    lblNote_->setPalette(palette);
    EnterForm(QLatin1String(kFormName), this);
}

frmTips::~frmTips() {
    LeaveForm(QLatin1String(kFormName), this);
}

void frmTips::Display(int btype, int actid, const QString& note) {
    hide();
    setProperty("Tag", QString::number(actid));
    if (const QString key = notice::Background(btype); !key.isEmpty()) {
        backgroundKey_ = key;
        SetBackground(TipsSkin(key));
    }
    lblNote_->setText(note);
    move(notice::Place(ProgramWindows().MainWidth, ProgramWindows().MainHeight));
    show();
    raise();
}

void frmTips::ShutDown() {
    FocusMainWindowWhenAllowed();
    hide();
}

void InstallNoticePopup() {
    SetFormLoad(QLatin1String(frmTips::kFormName), [] {
        if (auto* main = qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()))
            new frmTips(main);
    });
}

}  // namespace korvath
