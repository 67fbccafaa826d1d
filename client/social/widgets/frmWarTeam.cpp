#include "client/social/widgets/frmWarTeam.h"

#include "client/shell/ShellFocus.h"
#include "client/social/widgets/DirectoryPictures.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/SongFont.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextDocument>
#include <algorithm>
#include <utility>

namespace korvath::social {
namespace {

constexpr int kTwipsPerPixel = 15;
constexpr QSize kSize(10620 / kTwipsPerPixel, 5895 / kTwipsPerPixel);
constexpr int kColumns = 5;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0;
// Grid columns: left and width.
constexpr std::array<std::pair<int, int>, kColumns> kGridColumns{{{7, 142}, {145, 104}, {247, 266}, {515, 100}, {616, 94}}};
const QColor kMenuColour(240, 240, 240);       // the system colour of menus
const QColor kHighlightText(255, 255, 255);    // the system colour of highlighted text

Picture Skin(const QString& key) { return SkinImageList().Picture(key); }

void Colours(QWidget* widget, const QColor& ground, const QColor& ink) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::Base, ground);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::Text, ink);
    widget->setPalette(palette);
}

QPixmap Pixmap(const Picture& picture) { return picture ? QPixmap::fromImage(*picture) : QPixmap(); }

// A tool tip shows a team's notice as it is, tags and all.
QString PlainToolTip(const QString& text) {
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QPoint BarPlace(int row) { return {2, 48 + frmWarTeam::kRowPitch * row}; }

}  // namespace

frmWarTeam::frmWarTeam(QWidget* owner) : SkinnedWindow(owner) {
    setObjectName(QLatin1String(kFormName));
    initFrame();
    hide();
    EnterForm(QLatin1String(kFormName), this);
    SubFormClass(QStringLiteral("frmwarteam"), this);
    SetWarTeamDirectoryView([this] { ShowControls(); });
    ShowControls();
}

frmWarTeam::~frmWarTeam() {
    SetWarTeamDirectoryView(nullptr);
    LeaveForm(QLatin1String(kFormName), this);
}

void frmWarTeam::initFrame() {
    resize(kSize);
    setMouseTracking(true);
    SetBackground(Skin(QStringLiteral("frmwarteam\\frmwarteam.gif")));

    // The bars first, so that every label lies in front of them.
    const auto bar = [this](const QString& key) {
        auto* label = new QLabel(this);
        label->setScaledContents(true);
        label->setPixmap(Pixmap(Skin(key)));
        label->resize(704, 29);
        label->hide();
        return label;
    };
    imgWarTeamChoose = bar(QStringLiteral("reuse\\listBar3.gif"));
    imgWarTeamMove = bar(QStringLiteral("reuse\\listBar2.gif"));

    for (int i = 0; i < WarTeamDirectoryControls::kLabels; ++i) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->setFont(SongFont(10.5));
        label->setAttribute(Qt::WA_TranslucentBackground);
        Colours(label, Qt::transparent, kHighlightText);
        const auto [left, width] = kGridColumns[static_cast<size_t>(i % kColumns)];
        label->setGeometry(left, 55 + kRowPitch * (i / kColumns), width, 28);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        lblWarTeamInfo[static_cast<size_t>(i)] = label;
    }

    const auto picture = [this](const QRect& place) {
        auto* label = new QLabel(this);
        label->setGeometry(place);
        label->setMouseTracking(true);
        label->installEventFilter(this);
        return label;
    };
    imgPageUp = picture({256, 280, 38, 16});
    imgPageDown = picture({432, 280, 38, 16});
    imgSearchTypeNum = picture({25, 318, 16, 16});
    imgSearchTypeName = picture({25, 337, 16, 16});

    lblPageNum = new QLabel(this);
    lblPageNum->setTextFormat(Qt::PlainText);
    lblPageNum->setAlignment(Qt::AlignCenter);
    lblPageNum->setFont(SongFont(10.5));
    lblPageNum->setAutoFillBackground(true);
    Colours(lblPageNum, QColor(0, 11, 36), kMenuColour);
    lblPageNum->setGeometry(330, 280, 56, 20);

    txtGoPage = new QLineEdit(this);
    txtGoPage->setFrame(false);
    txtGoPage->setAlignment(Qt::AlignCenter);
    txtGoPage->setMaxLength(2);
    txtGoPage->setFont(SongFont(7.5));
    txtGoPage->setTextMargins(0, 0, 0, 0);
    Colours(txtGoPage, QColor(3, 47, 94), kMenuColour);
    txtGoPage->setGeometry(627, 278, 20, 12);
    connect(txtGoPage, &QLineEdit::textChanged, this, [this] { BoxChanged(txtGoPage); });

    imgGoPage = new QWidget(this);
    imgGoPage->setGeometry(670, 282, 20, 11);
    imgGoPage->setCursor(GoPageCursor());
    imgGoPage->installEventFilter(this);

    txtSearch = new QLineEdit(this);
    txtSearch->setFrame(false);
    txtSearch->setFont(SongFont(12));
    Colours(txtSearch, QColor(38, 94, 134), kMenuColour);
    txtSearch->setGeometry(26, 359, 294, 20);
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { BoxChanged(txtSearch); });

    const auto button = [this](const QPoint& at, const QString& out, const QString& in, uint32_t key) {
        iButton* b = NewSkinButton(this, at, Skin(out), Skin(in));
        b->SetKeyColor(key);
        return b;
    };
    iButSearch = button({329, 356}, QStringLiteral("btn\\search1.gif"), QStringLiteral("btn\\search2.gif"), kBlack);
    iButBack = button({421, 356}, QStringLiteral("btn\\back1.gif"), QStringLiteral("btn\\back2.gif"), kBlack);
    iButIn = button({571, 352}, QStringLiteral("frmwarteam\\in2.gif"), QStringLiteral("frmwarteam\\in1.gif"), kBlack);
    iButClose = button({665, 0}, QStringLiteral("btn\\xx1.gif"), QStringLiteral("btn\\xx2.gif"), kWhite);
    connect(iButSearch, &iButton::Click, this, [this] { Act([this] { rules_.iButSearch_Click(); }); });
    connect(iButBack, &iButton::Click, this, &frmWarTeam::ShutDown);
    connect(iButIn, &iButton::Click, this, [this] { Act([this] { rules_.iButIn_Click(); }); });
    connect(iButClose, &iButton::Click, this, &frmWarTeam::ShutDown);

    // The page line as the layout has it until the first reply, and the
    // search by number.
    WarTeamDirectoryControls& c = WarTeamDirectoryPage();
    c.imgPageUp = {QStringLiteral("1"), true};
    c.imgPageDown = {QStringLiteral("1"), true};
    c.lblPageNumVisible = true;
    c.txtSearchTag = QStringLiteral("1");

    ShapeToBackground();
}

void frmWarTeam::Display() {
    rules_.Display();
    const WindowRegistry& windows = ProgramWindows();
    move((windows.MainWidth / kTwipsPerPixel - width()) / 2, (windows.MainHeight / kTwipsPerPixel - height()) / 2);
    ShowControls();
    show();
    raise();
}

void frmWarTeam::ShutDown() {
    rules_.ShutDown();
    if (QWidget* main = qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data());
        main && (main->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        main->setWindowState(main->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    FocusMainWindowWhenAllowed();
    hide();
    ShowControls();
}

void frmWarTeam::ShowControls() {
    const WarTeamDirectoryControls& c = WarTeamDirectoryPage();
    for (size_t k = 0; k < lblWarTeamInfo.size(); ++k) {
        // A notice wider than its column ends in "…"; the tool tip holds all of it.
        QLabel* label = lblWarTeamInfo[k];
        label->setText(label->fontMetrics().elidedText(c.lblWarTeamInfo[k].Caption, Qt::ElideRight, label->width()));
        label->setToolTip(PlainToolTip(c.lblWarTeamInfo[k].ToolTipText));
    }
    for (auto [label, state] : {std::pair{imgWarTeamChoose, &c.imgWarTeamChoose}, std::pair{imgWarTeamMove, &c.imgWarTeamMove}}) {
        label->move(BarPlace(state->Row));
        label->setVisible(state->Visible);
    }
    lblPageNum->setText(c.lblPageNumCaption);
    lblPageNum->setVisible(c.lblPageNumVisible);
    imgPageUp->setPixmap(PageButtonPicture(true, c.imgPageUp.Tag));
    imgPageUp->setVisible(c.imgPageUp.Visible);
    imgPageDown->setPixmap(PageButtonPicture(false, c.imgPageDown.Tag));
    imgPageDown->setVisible(c.imgPageDown.Visible);

    const bool byNumber = c.txtSearchTag == QLatin1String("1");
    const Picture chosen = Skin(QStringLiteral("reuse\\check_2.gif"));
    const Picture other = Skin(QStringLiteral("reuse\\check_1.gif"));
    imgSearchTypeNum->setPixmap(Pixmap(byNumber ? chosen : other));
    imgSearchTypeName->setPixmap(Pixmap(byNumber ? other : chosen));
    const QSignalBlocker quietSearch(txtSearch);
    const QSignalBlocker quietGo(txtGoPage);
    txtSearch->setMaxLength(rules_.SearchMaxLength());
    if (txtSearch->text() != c.txtSearch) txtSearch->setText(c.txtSearch);
    if (txtGoPage->text() != c.txtGoPage) txtGoPage->setText(c.txtGoPage);
}

void frmWarTeam::BoxChanged(QLineEdit* box) {
    const BoxText typed{box->text(), box->cursorPosition()};
    const BoxText kept = box == txtSearch ? rules_.txtSearch_Change(typed) : rules_.txtGoPage_Change(typed);
    if (kept.text == typed.text) return;
    // One change for the whole cut.
    const QSignalBlocker quiet(box);
    box->setText(kept.text);
    box->setCursorPosition(kept.caret);
}

void frmWarTeam::Clicked(QObject* control) {
    if (control == imgPageUp) {
        Act([this] { rules_.imgPageUp_Click(); });
    } else if (control == imgPageDown) {
        Act([this] { rules_.imgPageDown_Click(); });
    } else if (control == imgGoPage) {
        Act([this] { rules_.imgGoPage_Click(); });
    } else if (control == imgSearchTypeNum || control == imgSearchTypeName) {
        const bool changed = control == imgSearchTypeNum ? rules_.imgSearchTypeNum_Click() : rules_.imgSearchTypeName_Click();
        if (!changed) return;
        ShowControls();
        txtSearch->setFocus();
    }
}

bool frmWarTeam::eventFilter(QObject* watched, QEvent* event) {
    const auto at = std::find(lblWarTeamInfo.begin(), lblWarTeamInfo.end(), watched);
    const int grid = at == lblWarTeamInfo.end() ? -1 : static_cast<int>(at - lblWarTeamInfo.begin());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Every watched control takes its own presses: none drags the window.
        if (grid >= 0) Act([this, grid] { rules_.lblWarTeamInfo_MouseDown(grid); });
        return true;
    case QEvent::MouseMove:
        if (grid >= 0) Act([this, grid] { rules_.lblWarTeamInfo_MouseMove(grid); });
        else if (watched == imgPageUp) Act([this] { rules_.imgPageUp_MouseMove(); });
        else if (watched == imgPageDown) Act([this] { rules_.imgPageDown_MouseMove(); });
        return false;
    case QEvent::MouseButtonRelease: {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* release = static_cast<QMouseEvent*>(event);
        if (grid < 0 && widget && widget->rect().contains(release->position().toPoint())) Clicked(watched);
        return false;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void frmWarTeam::BackgroundHovered(QMouseEvent&) { Act([this] { rules_.Form_MouseMove(); }); }

}  // namespace korvath::social
