#include "client/shell/webapi/frmWeb.h"

#include "client/shellmain/FormCalls.h"
#include "client/support/ErrorLog.h"

#include <QObject>

namespace korvath::frmWeb {
namespace {

constexpr const char* kFormName = "frmweb";

struct State {
    QList<WebPopupRequest> requests;
    std::function<void(const WebPopupRequest&)> presenter;
    QString tag;
};

State& Shared() {
    static State state;
    return state;
}

WebWindow* Window(const char* call) {
    if (auto* window = dynamic_cast<WebWindow*>(LoadedForm(kFormName))) return window;
    WriteLog(QStringLiteral("%1  frmWeb:  the web window is not loaded").arg(QLatin1String(call)));
    return nullptr;
}

}  // namespace

void Display(int32_t x, int32_t y, int32_t w, int32_t h, const QString& url, const QString& tag,
             const QString& title) {
    const WebPopupRequest request{x, y, w, h, url, tag, title};
    State& state = Shared();
    state.requests << request;
    state.tag = tag;
    if (state.presenter) {
        state.presenter(request);
        return;
    }
    if (WebWindow* window = Window("Display")) window->ShowPage(request);
}

void ShutDown() {
    if (Shared().presenter) return;
    if (WebWindow* window = Window("ShutDown")) window->HidePage();
}

QString Tag() { return Shared().tag; }

bool Visible() { return FormVisible(kFormName); }

const QList<WebPopupRequest>& Requests() { return Shared().requests; }

void SetPresenter(std::function<void(const WebPopupRequest&)> presenter) { Shared().presenter = std::move(presenter); }

void Reset() { Shared() = {}; }

}  // namespace korvath::frmWeb
