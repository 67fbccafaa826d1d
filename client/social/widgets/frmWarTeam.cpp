#include "client/social/widgets/frmWarTeam.h"

#include "client/shellmain/ShellMainState.h"
#include "client/social/WarTeamDirectoryPage.h"
#include "client/social/warteamapi/WarTeamDirectory.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace korvath::social {
namespace {

const QColor kGround(0x0b, 0x17, 0x2c);
constexpr int kColumns = 5;

QFont Song(qreal points) {
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(points);
    return font;
}

QLabel* PlainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A page button as its hidden pictures would show it: active ("1") or at the end ("3").
QString ButtonText(bool up, const QString& tag) {
    const QString arrow = up ? QStringLiteral("上一页") : QStringLiteral("下一页");
    return tag == QLatin1String("1") ? arrow : QStringLiteral("[") + arrow + QStringLiteral("]");
}

QWidget* MainWindow() { return qobject_cast<QWidget*>(ShellMain().Forms.value(QStringLiteral("frmmain")).data()); }

}  // namespace

frmWarTeam::frmWarTeam(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QLatin1String(kFormName));
    setWindowTitle(QStringLiteral("战队列表"));
    setFont(Song(10));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kGround);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(0x03, 0x2f, 0x5e));
    palette.setColor(QPalette::Text, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* grid = new QGridLayout(this);
    const char* headings[kColumns] = {"战队名称", "战队编号", "战队公告", "等级", "人数"};
    for (int i = 0; i < kColumns; ++i) grid->addWidget(new QLabel(QString::fromUtf8(headings[i]), this), 0, i);
    for (int k = 0; k < 40; ++k) {
        lblWarTeamInfo[k] = PlainLabel(this);
        grid->addWidget(lblWarTeamInfo[k], 1 + k / kColumns, k % kColumns);
    }
    imgPageUp = PlainLabel(this);
    lblPageNum = PlainLabel(this);
    imgPageDown = PlainLabel(this);
    txtSearch = new QLineEdit(this);
    txtGoPage = new QLineEdit(this);
    grid->addWidget(imgPageUp, 9, 0);
    grid->addWidget(lblPageNum, 9, 1);
    grid->addWidget(imgPageDown, 9, 2);
    grid->addWidget(txtGoPage, 9, 3);
    grid->addWidget(txtSearch, 9, 4);
    grid->setColumnStretch(2, 1);
    resize(640, 360);
    hide();

    ShellMainState& shell = ShellMain();
    shell.Forms.insert(QLatin1String(kFormName), this);
    shell.FormOpen.insert(QLatin1String(kFormName), true);
    SetWarTeamDirectoryView([this] { ShowControls(); });
    ShowControls();
}

frmWarTeam::~frmWarTeam() {
    SetWarTeamDirectoryView(nullptr);
    ShellMainState& shell = ShellMain();
    if (shell.Forms.value(QLatin1String(kFormName)) == this) {
        shell.Forms.remove(QLatin1String(kFormName));
        shell.FormOpen.remove(QLatin1String(kFormName));
    }
}

void frmWarTeam::Display() {
    ClearOtherWarTeam();
    if (const QWidget* main = MainWindow()) move(main->geometry().center() - rect().center());
    show();
    raise();
}

void frmWarTeam::ShutDown() {
    ClearOtherWarTeam();
    hide();
}

void frmWarTeam::ShowControls() {
    const WarTeamDirectoryControls& c = WarTeamDirectoryPage();
    for (int k = 0; k < 40; ++k) {
        lblWarTeamInfo[k]->setText(c.lblWarTeamInfo[k].Caption);
        lblWarTeamInfo[k]->setToolTip(c.lblWarTeamInfo[k].ToolTipText);
    }
    lblPageNum->setText(c.lblPageNumCaption);
    lblPageNum->setVisible(c.lblPageNumVisible);
    imgPageUp->setText(ButtonText(true, c.imgPageUp.Tag));
    imgPageUp->setVisible(c.imgPageUp.Visible);
    imgPageDown->setText(ButtonText(false, c.imgPageDown.Tag));
    imgPageDown->setVisible(c.imgPageDown.Visible);
    txtGoPage->setText(c.txtGoPage);
    txtSearch->setText(c.txtSearch);
}

}  // namespace korvath::social
