#include "client/ui/msgboxapi/SystemMessageBox.h"

#include <QtGlobal>

namespace korvath {
namespace {

SystemMessageBoxHandler& Handler() {
    static SystemMessageBoxHandler handler;
    return handler;
}

}  // namespace

void ShowSystemMessageBox(const SystemBox& box) {
    const SystemMessageBoxHandler handler = Handler();
    if (handler) {
        handler(box);
        return;
    }
    qWarning("%s", qUtf8Printable(box.text));
    if (box.onClosed) box.onClosed();
    if (box.onAnswer) box.onAnswer(false);
}

void ShowSystemMessageBox(const QString& text) {
    SystemBox box;
    box.text = text;
    ShowSystemMessageBox(box);
}

void SetSystemMessageBoxHandler(SystemMessageBoxHandler handler) { Handler() = std::move(handler); }

bool IsSystemMessageBoxInstalled() { return static_cast<bool>(Handler()); }

SystemMessageBoxHandler InstalledSystemMessageBoxHandler() { return Handler(); }

void SetSystemMessageBoxHandler(std::nullptr_t) { Handler() = nullptr; }

void SetSystemMessageBoxHandler(std::function<void(const QString& text)> handler) {
    if (!handler) {
        Handler() = nullptr;
        return;
    }
    Handler() = [handler = std::move(handler)](const SystemBox& box) { handler(box.text); };
}

}  // namespace korvath
