#include "client/shellmain/WebDataArrival.h"

#include "client/support/ErrorLog.h"

#include <QHash>

namespace korvath {
namespace {

QHash<QString, DataArriveBranch>& Branches() {
    static QHash<QString, DataArriveBranch> branches;
    return branches;
}

}  // namespace

void SetDataArriveBranch(const QString& kind, DataArriveBranch branch) {
    if (branch) {
        Branches().insert(kind, std::move(branch));
    } else {
        Branches().remove(kind);
    }
}

void ClearDataArriveBranches() { Branches().clear(); }

void httpDown_DataArrive(int16_t State, const QString& Tag, int32_t ltype, const QString& dstr,
                         const QByteArray& dData) {
    const QString kind = Tag.section(QLatin1Char('_'), 0, 0);
    const auto branch = Branches().constFind(kind);
    if (branch == Branches().constEnd()) {
        WriteLog(QStringLiteral("httpDown_DataArrive  frmMain: no handler for \"%1\" (state %2, %3 bytes)")
                     .arg(Tag)
                     .arg(State)
                     .arg(dData.size()));
        return;
    }
    branch.value()(State, Tag, ltype, dstr, dData);
}

}  // namespace korvath
