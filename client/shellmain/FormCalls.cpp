#include "client/shellmain/FormCalls.h"

#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace korvath {

QObject* LoadedForm(const char* name) {
    const WindowRegistry& windows = ProgramWindows();
    const QString key = QLatin1String(name);
    if (!windows.FormOpen.value(key)) return nullptr;
    return windows.Forms.value(key).data();
}

bool CallForm(const char* name, const char* method, QGenericArgument a1, QGenericArgument a2, QGenericArgument a3) {
    QObject* form = LoadedForm(name);
    if (form && QMetaObject::invokeMethod(form, method, Qt::DirectConnection, a1, a2, a3)) return true;
    WriteLog(QStringLiteral("%1  %2:  %3")
                 .arg(QLatin1String(method), QLatin1String(name),
                      form ? QStringLiteral("the window has no such call") : QStringLiteral("the window is not loaded")));
    return false;
}

bool FormVisible(const char* name) {
    const QObject* form = LoadedForm(name);
    return form && form->property("visible").toBool();
}

}  // namespace korvath
