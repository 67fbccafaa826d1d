#include "client/settings/SearchPanel.h"

#include "client/settings/DriveSearch.h"
#include "client/ui/SkinPalette.h"
#include "client/ui/widgets/Colours.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace korvath {
namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kListGround = 0x00240B00;  // red 0, green 11, blue 36
const QString kPicture = QStringLiteral("setpath\\search.gif");

Picture Skin(const QString& path) { return SkinImageList().Picture(path); }

QLabel* Label(QWidget* parent, QRect place) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, FromPalette(palette::Text));
    label->setPalette(colours);
    label->setGeometry(place);
    return label;
}

}  // namespace

SearchPanel::SearchPanel(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("picSearch"));
    resize(kWidth, kHeight);
    lblgamename = Label(this, QRect(83, 57, 273, 16));
    lblexename = Label(this, QRect(83, 80, 273, 16));
    Combo1 = new QComboBox(this);
    Combo1->setEditable(false);
    Combo1->setGeometry(76, 135, 222, 20);
    Label5 = Label(this, QRect(75, 162, 325, 12));
    QFont small = Label5->font();
    small.setPixelSize(11);
    Label5->setFont(small);
    listresult = new QListWidget(this);
    listresult->setGeometry(40, 186, 374, 61);
    QPalette colours = listresult->palette();
    colours.setColor(QPalette::Base, FromColorRef(kListGround));
    colours.setColor(QPalette::Text, FromPalette(palette::Text));
    listresult->setPalette(colours);

    struct ButtonSpec {
        int left;
        const char* normal;
        const char* hover;
        const char* disabled;
    };
    const std::array<ButtonSpec, 4> buttons = {{{136, "btn\\begin1.gif", "btn\\begin2.gif", "btn\\begin1.gif"},
                                                {208, "btn\\stop1.gif", "btn\\stop2.gif", "btn\\stop1.gif"},
                                                {352, "btn\\quit1.gif", "btn\\quit2.gif", nullptr},
                                                {280, "btn\\sure1.gif", "btn\\sure2.gif", nullptr}}};
    for (size_t i = 0; i < buttons.size(); ++i) {
        iButton* button = NewSkinButton(this, {buttons[i].left, 264}, Skin(QLatin1String(buttons[i].normal)),
                                        Skin(QLatin1String(buttons[i].hover)));
        if (buttons[i].disabled) button->SetNoUsePic(Skin(QLatin1String(buttons[i].disabled)));
        iButSet[i] = button;
    }
    iBSearchClose = NewSkinButton(this, {417, 0}, Skin(QStringLiteral("btn\\xx1.gif")), {});

    region_.CreateFromPicture(Skin(kPicture));
    region_.CreateInDibRg(kWhite);
    region_.SetApplied(this, true);
    hide();
}

SearchPanel::~SearchPanel() { region_.Destroy(); }

void SearchPanel::Show(const DriveSearch& search, const QString& gameName, const QString& exeName) {
    lblgamename->setText(gameName);
    lblexename->setText(exeName);
    {
        const QSignalBlocker quiet(Combo1);
        QStringList shown;
        for (int i = 0; i < Combo1->count(); ++i) shown << Combo1->itemText(i);
        if (shown != search.Combo1) {
            Combo1->clear();
            Combo1->addItems(search.Combo1);
        }
        Combo1->setCurrentIndex(search.comboIndex);
    }
    {
        const QSignalBlocker quiet(listresult);
        listresult->clear();
        listresult->addItems(search.listresult);
        listresult->setCurrentRow(search.selected);
    }
    Label5->setText(search.Label5);
    iButSet[0]->SetEnabled(search.startEnabled);
    iButSet[1]->SetEnabled(search.stopEnabled);
    setVisible(search.visible);
}

void SearchPanel::ShowProgress(const DriveSearch& search) {
    Label5->setText(search.Label5);
    // The walk's own state first: Start off and Stop on while it runs.
    iButSet[0]->SetEnabled(search.startEnabled);
    iButSet[1]->SetEnabled(search.stopEnabled);
    // A walk only adds places; the user's selection among them stays.
    for (int i = listresult->count(); i < search.listresult.size(); ++i) listresult->addItem(search.listresult.at(i));
}

void SearchPanel::Read(DriveSearch& search) const {
    search.comboIndex = Combo1->currentIndex();
    search.selected = listresult->currentRow();
}

void SearchPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (const Picture ground = Skin(kPicture)) painter.drawImage(rect(), *ground);
}

// The left button drags the panel within the tab until it is released.
void SearchPanel::mousePressEvent(QMouseEvent* event) {
    dragging_ = event->button() == Qt::LeftButton;
    grab_ = event->position().toPoint();
}

void SearchPanel::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !parentWidget()) return;
    QPoint to = mapToParent(event->position().toPoint()) - grab_;
    to.setX(std::clamp(to.x(), 0, std::max(0, parentWidget()->width() - width())));
    to.setY(std::clamp(to.y(), 0, std::max(0, parentWidget()->height() - height())));
    move(to);
}

void SearchPanel::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

}  // namespace korvath
