#include "client/ui/widgets/PlainMessageBox.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace korvath {
namespace {

// The captions a Chinese desktop gives the standard buttons, whatever the
// locale Qt runs in.
void SetChineseCaptions(QMessageBox& box) {
    const struct {
        QMessageBox::StandardButton button;
        const char16_t* caption;
    } captions[] = {
        {QMessageBox::Ok, u"确定"},
        {QMessageBox::Yes, u"是"},
        {QMessageBox::No, u"否"},
        {QMessageBox::Cancel, u"取消"},
    };
    for (const auto& [button, caption] : captions) {
        if (QAbstractButton* shown = box.button(button)) shown->setText(QString::fromUtf16(caption));
    }
}

// A desktop's title bar shows the box's icon and its buttons beside the
// title, and writes the title in a bold face: a box only as wide as its
// text ("密码错误！") would show its title cut to "K…台". The box takes at
// least the width that shows the whole title there.
void MakeRoomForTitle(QMessageBox& box) {
    constexpr int kTitleBarFurniture = 128;  // the icon, three buttons and the bar's margins
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || box.windowTitle().isEmpty()) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarFurniture;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

void ShowPlainMessageBox(const SystemBox& request) {
    const QMessageBox::Icon icon =
        request.icon == SystemBoxIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon;
    const bool question = request.buttons == SystemBoxButtons::YesNo;
    auto* box = new QMessageBox(question ? QMessageBox::Question : icon, request.title, request.text,
                                question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    SetChineseCaptions(*box);
    MakeRoomForTitle(*box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    if (request.onClosed) QObject::connect(box, &QMessageBox::finished, box, [onClosed = request.onClosed] { onClosed(); });
    if (request.onAnswer) {
        QObject::connect(box, &QMessageBox::finished, box,
                         [onAnswer = request.onAnswer](int result) { onAnswer(result == QMessageBox::Yes); });
    }
    box->show();
}

void InstallSystemMessageBox() {
    SetSystemMessageBoxHandler(SystemMessageBoxHandler(ShowPlainMessageBox));
}

}  // namespace korvath
