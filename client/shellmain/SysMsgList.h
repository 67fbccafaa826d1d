#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace korvath {

// One line of the main window's system-message line.
struct SysMsgEntry {
    QString text;
    int32_t value = 0;
};

// The system messages of this run, scrolled on the main window: entries 1 to
// count; they only grow, up to 32767 (later ones are dropped).
struct SysMsgListState {
    int16_t count = 0;
    int16_t shown = 0;  // the entry being shown
    QList<SysMsgEntry> entries;  // index 0 unused

    // Appends a line; false, logged, once the list is full.
    bool Append(const QString& text);
    const SysMsgEntry* Entry(int index) const;
};

// The one instance; tests reset it with `SysMsgList() = {}`.
SysMsgListState& SysMsgList();

}  // namespace korvath
