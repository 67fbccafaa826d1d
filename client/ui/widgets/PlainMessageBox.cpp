#include "client/ui/widgets/PlainMessageBox.h"

#include <QMessageBox>

namespace korvath {

void ShowPlainMessageBox(const SystemBox& request) {
    const QMessageBox::Icon icon =
        request.icon == SystemBoxIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon;
    auto* box = new QMessageBox(icon, request.title, request.text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    if (request.onClosed) QObject::connect(box, &QMessageBox::finished, box, [onClosed = request.onClosed] { onClosed(); });
    box->show();
}

void InstallSystemMessageBox() {
    SetSystemMessageBoxHandler(SystemMessageBoxHandler(ShowPlainMessageBox));
}

}  // namespace korvath
