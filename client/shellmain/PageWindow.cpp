#include "client/shellmain/PageWindow.h"

#include <QObject>

namespace korvath {

void DisplayPage(QObject* page) {
    if (auto* contract = dynamic_cast<PageWindow*>(page)) contract->Display();
}

void ShutDownPage(QObject* page) {
    if (auto* contract = dynamic_cast<PageWindow*>(page)) contract->ShutDown();
}

bool PageShown(QObject* page) {
    const auto* contract = dynamic_cast<const PageWindow*>(page);
    return contract && contract->IsShown();
}

}  // namespace korvath
