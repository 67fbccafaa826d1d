#include "client/shellmain/MainWindowCalls.h"

#include "client/support/InstalledCall.h"
#include "client/ui/WindowRegistry.h"

#include <QObject>
#include <QVariant>

namespace korvath::mainwindow {
namespace {

MainWindowCalls& Calls() {
    static MainWindowCalls calls;
    return calls;
}

// The installed call, or none after a log line naming what was asked.
template <typename Call>
const Call* Answering(const Call& call, const char* name) {
    if (call) return &call;
    LogNoWindowAnswers(QStringLiteral("frmMain.%1").arg(QLatin1String(name)));
    return nullptr;
}

}  // namespace

void Install(MainWindowCalls calls) { Calls() = std::move(calls); }

const MainWindowCalls& Installed() { return Calls(); }

void SetRoomTitle(int16_t index, const QString& rname, QObject* frm) {
    if (const auto* call = Answering(Calls().SetRoomTitle, "SetRoomTitle")) (*call)(index, rname, frm);
}

void SetBackVisible(bool bVis) {
    if (const auto* call = Answering(Calls().SetBackVisible, "SetBackVisible")) (*call)(bVis);
}

void Display(int32_t rtype, int32_t index) {
    if (const auto* call = Answering(Calls().Display, "Display")) (*call)(rtype, index);
}

void lblRoomTitle_Click(int16_t index) {
    if (const auto* call = Answering(Calls().lblRoomTitle_Click, "lblRoomTitle_Click")) (*call)(index);
}

QObject* PageArea() {
    const auto* call = Answering(Calls().PageArea, "PageArea");
    return call ? (*call)() : nullptr;
}

void ShowPageArea(bool shown) {
    if (const auto* call = Answering(Calls().ShowPageArea, "ShowPageArea")) (*call)(shown);
}

}  // namespace korvath::mainwindow

namespace korvath {

void CloseMainFormNotShow() {
    CallInstalled(mainwindow::Calls().HideWarTeamPanel, "frmMain.picWarTeam");
    HidePopupWebWindow();
}

void HidePopupWebWindow() {
    WindowRegistry& windows = ProgramWindows();
    if (!windows.FormOpen.value(QStringLiteral("frmweb"))) return;
    QObject* web = windows.Forms.value(QStringLiteral("frmweb")).data();
    if (web && web->property("visible").toBool()) web->setProperty("visible", false);
}

}  // namespace korvath
