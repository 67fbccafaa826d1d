#include "client/ui/widgets/PlainMessageBox.h"

#include <QMessageBox>

namespace korvath {

void ShowPlainMessageBox(const SystemBox& request) {
    const QMessageBox::Icon icon =
        request.icon == SystemBoxIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon;
    const bool question = request.buttons == SystemBoxButtons::YesNo;
    auto* box = new QMessageBox(question ? QMessageBox::Question : icon, request.title, request.text,
                                question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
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
