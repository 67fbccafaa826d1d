#include "client/ui/widgets/PlainMessageBox.h"

#include "client/ui/msgboxapi/SystemMessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace korvath {

void ShowPlainMessageBox(const QString& text) {
    auto* box = new QMessageBox(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void InstallSystemMessageBox() { SetSystemMessageBoxHandler(ShowPlainMessageBox); }

}  // namespace korvath
