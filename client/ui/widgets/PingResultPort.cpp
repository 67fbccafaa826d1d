#include "client/ui/widgets/PingResultPort.h"

#include "client/ui/WindowMessages.h"
#include "client/ui/widgets/SubFormProc.h"
#include "client/ui/widgets/UiKitState.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>
#include <mutex>

namespace korvath {
namespace {

std::mutex& PortMutex() {
    static std::mutex mutex;
    return mutex;
}

PingResultPort*& OpenPort() {
    static PingResultPort* port = nullptr;
    return port;
}

}  // namespace

PingResultPort::PingResultPort(QObject* owner) : QObject(owner) {
    std::lock_guard lock(PortMutex());
    OpenPort() = this;
}

PingResultPort::~PingResultPort() {
    std::lock_guard lock(PortMutex());
    OpenPort() = nullptr;
}

void PingResultPort::Open() {
    {
        std::lock_guard lock(PortMutex());
        if (OpenPort()) return;
    }
    new PingResultPort(QCoreApplication::instance());
}

void PingResultPort::Post(uint32_t ip, int32_t ms) {
    std::lock_guard lock(PortMutex());
    if (!OpenPort()) return;
    QMetaObject::invokeMethod(
        OpenPort(),
        [ip, ms] {
            auto* main = qobject_cast<QWidget*>(UiKit().SubForms.At(SubFormTable::kMain).hWnd.data());
            SendWindowMessage(main, WM_PINGRESULT, static_cast<intptr_t>(ip), ms);
        },
        Qt::QueuedConnection);
}

void PingResultPort::Callback(void*, uint32_t ip, int32_t ms) { Post(ip, ms); }

}  // namespace korvath
