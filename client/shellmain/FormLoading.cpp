#include "client/shellmain/FormLoading.h"

#include "client/shellmain/FormCalls.h"
#include "client/support/ErrorLog.h"

#include <QHash>

namespace korvath {
namespace {

QHash<QString, FormLoad>& Loads() {
    static QHash<QString, FormLoad> loads;
    return loads;
}

}  // namespace

void SetFormLoad(const QString& name, FormLoad load) {
    if (load) Loads().insert(name, std::move(load));
    else Loads().remove(name);
}

bool LoadForm(const QString& name) {
    const QByteArray key = name.toLatin1();
    if (LoadedForm(key.constData())) return true;
    if (const FormLoad load = Loads().value(name)) load();
    if (LoadedForm(key.constData())) return true;
    WriteLog(QStringLiteral("LoadForm: the window %1 cannot be loaded").arg(name));
    return false;
}

}  // namespace korvath
