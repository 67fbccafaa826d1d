#include "client/ui/msgboxapi/SystemMessageBox.h"

#include <QtGlobal>

namespace korvath {
namespace {

SystemMessageBoxHandler& Handler() {
    static SystemMessageBoxHandler handler;
    return handler;
}

}  // namespace

void ShowSystemMessageBox(const QString& text) {
    const SystemMessageBoxHandler handler = Handler();
    if (handler) handler(text);
    else qWarning("%s", qUtf8Printable(text));
}

void SetSystemMessageBoxHandler(SystemMessageBoxHandler handler) { Handler() = std::move(handler); }

}  // namespace korvath
