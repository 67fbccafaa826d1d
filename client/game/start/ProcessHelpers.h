#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace korvath {

// War3 as the client looks for it.
inline const QString kWar3ProgramName = QStringLiteral("War3.exe");
inline const QString kWar3WindowTitle = QStringLiteral("Warcraft III");

// The living processes named `name` (any letter case), in /proc order.
// True when there is at least one; `ids` is only replaced then.
bool GetProcessIdsByName(const QString& name, int16_t& count, std::vector<int32_t>& ids);

// 0 restore, 1 minimise, 2 maximise the client's main window; others nothing.
void SetFlatWindowState(int32_t state);
// The same for War3's window: the top-level "Warcraft III" of a War3 process.
void SetWar3WindowState(int32_t state);
// System commands to a window of another program; 0 does nothing.
void RestoreWindow(uint64_t window);
void MaxWindow(uint64_t window);
void MinWindow(uint64_t window);

}  // namespace korvath
