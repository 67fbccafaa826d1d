#include "client/social/widgets/frmSearch.h"

#include "client/shell/ShellFocus.h"
#include "client/social/SearchWizard.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/SongFont.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QLabel>
#include <QLineEdit>

namespace korvath::social {
namespace {

constexpr int kSearchTwipsPerPixel = 15;
constexpr QSize kSearchSize(4560 / kSearchTwipsPerPixel, 2550 / kSearchTwipsPerPixel);
const QString kCardPicture = QStringLiteral("frmFriend\\findfrend3.gif");
const QString kDonePicture = QStringLiteral("frmFriend\\findfrend4.gif");

Picture SearchSkin(const QString& path) { return SkinImageList().Picture(path); }

}  // namespace

frmSearch::frmSearch(QWidget* mainWindow) : SkinnedWindow(mainWindow) {
    setObjectName(QLatin1String(kFormName));
    initFrame();
    hide();
    EnterForm(QLatin1String(kFormName), this);
    SubFormClass(QLatin1String(kFormName), this);
}

frmSearch::~frmSearch() {
    LeaveForm(QLatin1String(kFormName), this);
}

void frmSearch::initFrame() {
    resize(kSearchSize);
    SetBackground(SearchSkin(kCardPicture));
    // One shape, from the card's picture, serves both steps.
    ShapeToBackground();

    const QRect places[] = {{0, 68, 119, 18}, {120, 68, 72, 18}, {192, 68, 43, 18}, {235, 68, 66, 18}};
    for (size_t i = 0; i < lblInfo.size(); ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setFont(SongFont(9));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(119, 186, 253));
        label->setPalette(palette);
        label->setGeometry(places[i]);
        lblInfo[i] = label;
    }

    txtMsg = new QLineEdit(this);
    txtMsg->setFrame(false);
    txtMsg->setFont(SongFont(10.5));
    QPalette note = txtMsg->palette();
    note.setColor(QPalette::Base, QColor(4, 61, 122));
    note.setColor(QPalette::Text, QColor(250, 250, 250));
    txtMsg->setPalette(note);
    txtMsg->setGeometry(0, 116, 303, 19);

    const auto button = [this](const QPoint& at, const char* name) {
        const QString key = QStringLiteral("btn\\") + QLatin1String(name);
        return NewSkinButton(this, at, SearchSkin(key + QStringLiteral("1.gif")), SearchSkin(key + QStringLiteral("2.gif")));
    };
    iBnext = button({69, 136}, "next");
    iBcancel = button({175, 136}, "cancel");
    iBdone = button({120, 135}, "finish");
    iBclose = button({261, 0}, "xx");
    connect(iBnext, &iButton::Click, this, &frmSearch::iBnext_Click);
    for (iButton* closing : {iBcancel, iBdone, iBclose}) connect(closing, &iButton::Click, this, &frmSearch::ShutDown);

    // The strip along the bottom edge drags the window like its background:
    // the label passes its presses on.
    lblMove = new QLabel(this);
    lblMove->setAttribute(Qt::WA_TranslucentBackground);
    lblMove->setGeometry(0, 163, kSearchSize.width(), kSearchSize.height() - 163);
}

void frmSearch::Display(qint16 btype, bool flg) {
    tag_ = QString::number(btype);
    inviteMode_ = flg;
    if (btype == kWizardCardStep) {
        SetBackground(SearchSkin(kCardPicture));
        iBnext->show();
        iBcancel->show();
        iBclose->show();
        iBdone->hide();
        for (QLabel* label : lblInfo) {
            label->clear();
            label->show();
        }
        txtMsg->clear();
        txtMsg->show();
    } else if (btype == kWizardDoneStep) {
        SetBackground(SearchSkin(kDonePicture));
        iBnext->hide();
        iBcancel->hide();
        iBdone->show();
        iBclose->show();
        for (QLabel* label : lblInfo) label->hide();
        txtMsg->hide();
    }
    if (isHidden()) {
        const WindowRegistry& windows = ProgramWindows();
        move(WizardPlace(windows.MainWidth, windows.MainHeight, width(), height()));
    }
    update();
    show();
    raise();
}

void frmSearch::SetInfo(qint16 index, const QString& text) {
    if (index >= 0 && index < static_cast<qint16>(lblInfo.size())) lblInfo[static_cast<size_t>(index)]->setText(text);
}

void frmSearch::ShutDown() {
    FocusMainWindowWhenAllowed();
    hide();
}

void frmSearch::FriendAnswered(const QString& name) {
    if (isVisible() && tag_ == QString::number(kWizardDoneStep) && lblInfo[0]->text() == name) ShutDown();
}

void frmSearch::iBnext_Click() {
    switch (SearchWizardNext(tag_, inviteMode_, lblInfo[0]->text(), txtMsg->text())) {
    case WizardNextResult::kIgnored: break;
    case WizardNextResult::kRefused: ShutDown(); break;
    case WizardNextResult::kSent: Display(kWizardDoneStep, false); break;
    }
}

}  // namespace korvath::social
