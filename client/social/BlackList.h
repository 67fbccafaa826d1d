#pragma once

#include "client/social/NameSlots.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace korvath {

// The user's blacklist as the chat server keeps it: entries 1 to Count; a
// removed name leaves an empty entry in its place. Only the chat-link
// handlers fill it and confirm its edits; nothing in the client filters by it
// (the server does). A login list of no names sets Count to 0 and leaves
// the old entries' texts.
//
// Count and Names change only through the members below, which keep the
// entries of each name beside them: a name is found without a walk.
struct BlackListState {
    static constexpr int16_t kMostNames = 32767;

    int16_t Count = 0;
    QStringList Names;  // entry i at Names[i - 1]; at least Count of them

    // Entry i (1 … Count); "" outside.
    QString Name(int i) const { return i >= 1 && i <= Count ? Names.value(i - 1) : QString(); }
    // The first entry 1 … Count equal to `name`, 0 when none.
    int Find(const QString& name) const;

    // The login's list: entries 1 … names.size(), the old ones dropped.
    void Replace(const QStringList& names);
    // A login list of no names: Count 0, the old texts kept.
    void Empty() { Count = 0; }
    // `name` becomes entry Count + 1; texts kept beyond Count go.
    void Append(const QString& name);
    // Entry `position` (1 … Count) becomes empty; Count stays.
    void Erase(int position);

private:
    NameSlots::NameAt NameAtEntry() const;

    NameSlots entries_;  // positions in Names, up to kMostNames
};

// The one instance; it lives until the program ends (a log-out keeps it).
BlackListState& BlackList();

}  // namespace korvath
