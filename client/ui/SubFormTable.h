#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

namespace korvath {

// The windows that share the skinned window procedure, by their lower-case
// names in a fixed order. An entry records the one shared instance that asked
// with its own handle; entries are never cleared, restoring a window keeps
// its entry.
class SubFormTable {
public:
    static constexpr int kSize = 25;
    static constexpr int kMain = 11;  // "frmmain"

    struct Entry {
        QString name;
        QPointer<QObject> hWnd;  // null until the window first asked
        bool subclassed = false; // the shared procedure is installed now
    };

    SubFormTable();

    // Index of the entry for `formName` compared in lower case, or -1.
    int Find(const QString& formName) const;
    // Index of the first entry, in table order, that recorded `hWnd`, or -1.
    int FindHandle(const QObject* hWnd) const;
    Entry& At(int index) { return entries_[static_cast<size_t>(index)]; }
    const Entry& At(int index) const { return entries_[static_cast<size_t>(index)]; }

private:
    std::array<Entry, kSize> entries_;
};

}  // namespace korvath
