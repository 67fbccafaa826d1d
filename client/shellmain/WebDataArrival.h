#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// The arrival handler of the main window's download control `httpDown`.
// Request keys are a kind, "_" and more ("online_1", "match_1"); each kind
// has its branch, which the subsystem that asked for it installs. A result
// for a kind without a branch is logged.
using DataArriveBranch =
    std::function<void(int16_t State, const QString& Tag, int32_t ltype, const QString& dstr, const QByteArray& dData)>;

void SetDataArriveBranch(const QString& kind, DataArriveBranch branch);
void ClearDataArriveBranches();

void httpDown_DataArrive(int16_t State, const QString& Tag, int32_t ltype, const QString& dstr,
                         const QByteArray& dData);

}  // namespace korvath
