#pragma once

// A digest of what a list shows, for the benchmarks whose two sides fill a
// list: each row's key, and the text, tag, colour and (unless `pictures` is
// false) picture presence of its cells `first` … `last`. In order, or
// (`anyOrder`) as a set of rows, for a side that sorts beside one that does
// not.

#include "bench/BenchRatio.h"
#include "client/ui/ucList.h"

namespace bench {

inline double RowsDigest(const korvath::ucList& list, int first, int last, bool anyOrder = false, bool pictures = true) {
    benchratio::Digest ordered;
    uint32_t sum = 0;
    for (int32_t r = 0; r < list.ListCount(); ++r) {
        const korvath::ucList::Row row = list.ListItem(r);
        benchratio::Digest digest;
        digest.Text(row->Key);
        for (int c = first; c <= last; ++c) {
            const auto cell = row->SubItem(c);
            if (!cell) continue;
            digest.Text(cell->text).Text(cell->Tag).Number(cell->ForeColor);
            if (pictures) digest.Number(cell->Picture != nullptr);
        }
        ordered.Number(digest.Bits());
        sum += digest.Bits();
    }
    return anyOrder ? static_cast<double>(sum) : ordered.Value();
}

}  // namespace bench
