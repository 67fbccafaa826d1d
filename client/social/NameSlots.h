#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvath {

// The 1-based positions of a list's entries by name, ascending for each
// name, in an open-addressed table of small entries (a name's hash, its
// first position, where its later positions are kept) at most half full.
// The table keeps no names: it compares a name with the one its owner's
// list holds at the entry's first position, so finding an entry by name
// reads one entry and that list entry, which the caller reads anyway,
// rather than a bucket, a node, a key and a list of positions. The owner
// keeps the names at the positions the table holds as they were when added.
class NameSlots {
public:
    // The name the owner's list holds at a position the table holds.
    using NameAt = std::function<const QString&(int16_t position)>;

    // The first position of `name`; 0 when none.
    int16_t First(const QString& name, const NameAt& nameAt) const;
    // The positions of `name` after the first, ascending; none when one or none.
    const std::vector<int16_t>* Later(const QString& name, const NameAt& nameAt) const;
    void Add(const QString& name, int16_t position, const NameAt& nameAt);
    void Remove(const QString& name, int16_t position, const NameAt& nameAt);
    void clear();

private:
    struct Entry {
        uint32_t hash = 0;
        int16_t first = 0;  // 0: a free entry
        int16_t later = -1;  // index in later_, or -1
    };

    // The entry of `name`, or the free entry where it would go; the table's
    // size when the table is empty.
    size_t Find(const QString& name, uint32_t hash, const NameAt& nameAt) const;
    void Grow();
    void Erase(size_t at);

    std::vector<Entry> entries_;  // a power of two long
    size_t used_ = 0;
    std::vector<std::vector<int16_t>> later_;
    std::vector<int16_t> freeLater_;
};

}  // namespace korvath
