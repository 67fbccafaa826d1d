#include "client/ui/widgets/SubFormProc.h"

#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"
#include "client/ui/WindowMessages.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/PingResultPort.h"
#include "client/ui/widgets/UiKitCalls.h"
#include "client/ui/widgets/UiKitState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <exception>

namespace korvath {
namespace {

// Nothing thrown by a handler leaves the window procedure: it is logged and
// the message counts as answered.
template <typename Handler>
void Guarded(const char* where, Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        LogError(QString::fromLatin1(where), 0, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        LogError(QString::fromLatin1(where), 0, QStringLiteral("unknown error"));
    }
}

// Activation of a table window other than the main one brings the main
// window forward too; everything else goes on to the window's own handling.
// A table window shown inside the main window has no activation of its own:
// it hears every activation of the main window, and bringing it forward then
// would lift it over the boxes opened above it (the exit dialog under the
// advertisement).
class SharedProcedure final : public QObject {
public:
    explicit SharedProcedure(QObject* owner) : QObject(owner) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::WindowActivate) return false;
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (!widget || !widget->isWindow()) return false;
        const int index = UiKit().SubForms.FindHandle(watched);
        if (index >= 0 && index != SubFormTable::kMain && UiKit().SubForms.At(index).subclassed) {
            Guarded("SubFormWndProc  Mod_Icon", [watched] {
                CallInstalled(UiKitWindows().activated, "activated", qobject_cast<QWidget*>(watched));
            });
        }
        return false;
    }
};

// Owned by the application object, so that it ends with it; a later
// application gets a new one.
SharedProcedure& Procedure() {
    static QPointer<SharedProcedure> procedure;
    if (!procedure) procedure = new SharedProcedure(QCoreApplication::instance());
    return *procedure;
}

void PingResult(intptr_t wParam, intptr_t lParam) {
    int32_t ms = static_cast<int32_t>(lParam);
    if (ms == -1) ms = 300;
    WriteLog(QStringLiteral("pingval come ip = %1  val = %2").arg(static_cast<int32_t>(wParam)).arg(ms));
    CallInstalled(UiKitWindows().pingResult, "pingResult", static_cast<uint32_t>(wParam), ms);
}

}  // namespace

void SubFormClass(const QString& formName, QWidget* hWnd) {
    SubFormTable& table = UiKit().SubForms;
    const int index = table.Find(formName);
    if (index < 0 || !hWnd) return;
    // Only the instance the program knows by that name: further chat windows stay as they are.
    if (ProgramWindows().Forms.value(table.At(index).name) != hWnd) return;
    hWnd->installEventFilter(&Procedure());
    if (index == SubFormTable::kMain) PingResultPort::Open();
    table.At(index).hWnd = hWnd;
    table.At(index).subclassed = true;
}

void UnSubFormClass(QWidget* hWnd) {
    const int index = UiKit().SubForms.FindHandle(hWnd);
    if (index < 0) return;
    hWnd->removeEventFilter(&Procedure());
    UiKit().SubForms.At(index).subclassed = false;
}

void UnSubAllForms() {
    const WindowRegistry& windows = ProgramWindows();
    for (int i = 0; i < SubFormTable::kSize; ++i) {
        const QString& name = UiKit().SubForms.At(i).name;
        if (!windows.FormOpen.value(name)) continue;
        if (auto* window = qobject_cast<QWidget*>(windows.Forms.value(name).data())) UnSubFormClass(window);
    }
}

bool IsSubFormClassed(const QWidget* hWnd) {
    const int index = UiKit().SubForms.FindHandle(hWnd);
    return index >= 0 && UiKit().SubForms.At(index).subclassed;
}

int32_t SubFormWndProc(QWidget* hWnd, uint32_t uMsg, intptr_t wParam, intptr_t lParam) {
    const SubFormTable::Entry& main = UiKit().SubForms.At(SubFormTable::kMain);
    if (!hWnd || main.hWnd != hWnd) return 0;
    // A main window that was replaced since it asked answers nothing.
    if (ProgramWindows().Forms.value(main.name) != hWnd) return 0;
    Guarded("SubFormWndProc  Mod_Icon", [&] {
        if (uMsg == WM_TRAYCALLBACK) CallInstalled(UiKitWindows().trayMouse, "trayMouse", hWnd, lParam);
        else if (uMsg == WM_PINGRESULT) PingResult(wParam, lParam);
    });
    return 0;
}

int32_t SendWindowMessage(QWidget* hWnd, uint32_t uMsg, intptr_t wParam, intptr_t lParam) {
    return IsSubFormClassed(hWnd) ? SubFormWndProc(hWnd, uMsg, wParam, lParam) : 0;
}

}  // namespace korvath
