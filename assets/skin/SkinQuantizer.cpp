/*
 * Turns a set of pictures into one shared colour table plus a table index for each pixel. A first
 * pass counts the colours of all the pictures together. With at most 256 of them the table is the
 * set itself; otherwise median cut makes the table and each colour is mapped to its nearest entry.
 * A second pass looks every pixel up in that map, so both passes must mask pixels alike.
 */
#include "SkinQuantizer.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

struct Weighted {
    uint32_t rgb;
    int64_t count;
};

int Channel(uint32_t rgb, int channel) { return static_cast<int>((rgb >> (16 - 8 * channel)) & 0xFF); }

// Splits the colours into at most `boxes` boxes, each time the box with the
// widest channel range at its weighted median, and answers each box's mean.
std::vector<uint32_t> MedianCut(std::vector<Weighted> colours, size_t boxes) {
    // A half-open range of `colours`. The boxes never overlap, so sorting inside one leaves the
    // others valid.
    struct Box {
        size_t begin, end;
    };
    auto range = [&](const Box& b, int& widest) {
        // Starting below 0 makes channel 0 set `widest` even when the range is 0.
        int best = -1;
        for (int c = 0; c < 3; ++c) {
            int lo = 255, hi = 0;
            for (size_t i = b.begin; i < b.end; ++i) {
                lo = std::min(lo, Channel(colours[i].rgb, c));
                hi = std::max(hi, Channel(colours[i].rgb, c));
            }
            if (hi - lo > best) {
                best = hi - lo;
                widest = c;
            }
        }
        return best;
    };
    std::vector<Box> list{{0, colours.size()}};
    while (list.size() < boxes) {
        // This value means no box can be split: single colours count as range 0 and never win.
        size_t pick = list.size();
        int pickRange = 0, pickChannel = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            int channel = 0;
            const int r = list[i].end - list[i].begin > 1 ? range(list[i], channel) : 0;
            if (r > pickRange) {
                pick = i;
                pickRange = r;
                pickChannel = channel;
            }
        }
        if (pick == list.size()) break;
        Box& box = list[pick];
        auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.begin);
        auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.end);
        std::sort(first, last, [&](const Weighted& a, const Weighted& b) {
            return Channel(a.rgb, pickChannel) < Channel(b.rgb, pickChannel);
        });
        int64_t total = 0;
        for (auto it = first; it != last; ++it) total += it->count;
        int64_t half = 0;
        size_t split = box.begin;
        while (split < box.end - 1 && half + colours[split].count <= total / 2) half += colours[split++].count;
        // A first colour heavier than half would leave the left box empty: counts 10, 1, 1 give a
        // half of 6, so the split moves to after the 10.
        if (split == box.begin) ++split;
        list.push_back({split, box.end});
        // Indexed anew because push_back may have moved the boxes and left `box` dangling.
        list[pick].end = split;
    }
    std::vector<uint32_t> means;
    for (const Box& b : list) {
        std::array<int64_t, 3> sum{};
        int64_t total = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            for (int c = 0; c < 3; ++c) sum[static_cast<size_t>(c)] += Channel(colours[i].rgb, c) * colours[i].count;
            total += colours[i].count;
        }
        uint32_t mean = 0;
        // Adding half the total rounds to nearest; no box is empty, so the total is not 0.
        for (int c = 0; c < 3; ++c) mean = (mean << 8) | static_cast<uint32_t>((sum[static_cast<size_t>(c)] + total / 2) / total);
        // Near-whites can average to white: FFFFFE, FFFEFF and FEFFFF, once each, sum to 764 per
        // channel, and (764 + 1) / 3 is 255.
        means.push_back(mean == kWhite ? 0xFEFEFE : mean);
    }
    return means;
}

int Distance(uint32_t a, uint32_t b) {
    int d = 0;
    for (int c = 0; c < 3; ++c) {
        const int diff = Channel(a, c) - Channel(b, c);
        d += diff * diff;
    }
    return d;
}

}  // namespace

IndexedFrames QuantizeFrames(const QList<QImage>& pictures) {
    QHash<uint32_t, int64_t> histogram;
    QList<QImage> rgb;
    for (const QImage& picture : pictures) {
        // RGB32 gives the 32-bit pixels that the QRgb casts rely on.
        rgb << picture.convertToFormat(QImage::Format_RGB32);
        const QImage& image = rgb.back();
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) ++histogram[line[x] & 0xFFFFFF];
        }
    }
    IndexedFrames result;
    QHash<uint32_t, uint8_t> map;
    if (histogram.size() <= 256) {
        for (auto it = histogram.constBegin(); it != histogram.constEnd(); ++it) {
            map.insert(it.key(), static_cast<uint8_t>(result.colours.size()));
            result.colours.push_back(it.key());
        }
    } else {
        const bool white = histogram.contains(kWhite);
        std::vector<Weighted> colours;
        for (auto it = histogram.constBegin(); it != histogram.constEnd(); ++it) {
            if (it.key() != kWhite) colours.push_back({it.key(), it.value()});
        }
        // White takes no part in the averaging and has one of the 256 places held for it.
        result.colours = MedianCut(std::move(colours), white ? 255 : 256);
        for (auto it = histogram.constBegin(); it != histogram.constEnd(); ++it) {
            size_t best = 0;
            for (size_t i = 1; i < result.colours.size(); ++i) {
                if (Distance(it.key(), result.colours[i]) < Distance(it.key(), result.colours[best])) best = i;
            }
            map.insert(it.key(), static_cast<uint8_t>(best));
        }
        if (white) {
            // Replaces the nearest match the loop gave white. Appending white only now kept other
            // colours from matching it.
            map.insert(kWhite, static_cast<uint8_t>(result.colours.size()));
            result.colours.push_back(kWhite);
        }
    }
    for (const QImage& image : rgb) {
        std::vector<uint8_t> indices;
        indices.reserve(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) indices.push_back(map.value(line[x] & 0xFFFFFF));
        }
        result.indices.push_back(std::move(indices));
    }
    return result;
}
