#include "client/ui/GifCanvas.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace korvath {
namespace {

using Span = GifCanvas::Span;

// Pixels a to b - 1 of a span that holds them.
Span Cut(const Span& span, int32_t a, int32_t b) {
    Span part{a, b, span.value, {}};
    if (!span.pixels.empty()) {
        part.pixels.assign(span.pixels.begin() + (a - span.x0), span.pixels.begin() + (b - span.x0));
    }
    return part;
}

bool OneValue(const std::vector<Span>& spans) {
    return std::all_of(spans.begin(), spans.end(), [](const Span& s) { return s.pixels.empty(); });
}

bool SameValues(const std::vector<Span>& a, const std::vector<Span>& b) {
    return OneValue(a) && OneValue(b) &&
           std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Span& s, const Span& t) {
               return s.x0 == t.x0 && s.x1 == t.x1 && s.value == t.value;
           });
}

uint32_t ValueAt(const std::vector<Span>& spans, int32_t x) {
    const auto span = std::upper_bound(spans.begin(), spans.end(), x, [](int32_t at, const Span& s) { return at < s.x1; });
    if (span == spans.end()) return 0;
    return span->pixels.empty() ? span->value : span->pixels[static_cast<size_t>(x - span->x0)];
}

}  // namespace

GifCanvas::GifCanvas(int32_t width, int32_t height, uint32_t value)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    if (width_ > 0 && height_ > 0) stretches_.emplace(0, Stretch{height_, {Span{0, width_, value, {}}}});
}

uint32_t GifCanvas::At(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return ValueAt(std::prev(stretches_.upper_bound(y))->second.spans, x);
}

GifCanvas::Stretches::iterator GifCanvas::StartAt(int32_t y) {
    if (y >= height_) return stretches_.end();
    const auto holding = std::prev(stretches_.upper_bound(y));
    if (holding->first == y) return holding;
    // Only stretches of one-value spans hold more than one row: the rows
    // from y on show the same spans.
    Stretch rest{holding->second.end, holding->second.spans};
    holding->second.end = y;
    return stretches_.emplace_hint(std::next(holding), y, std::move(rest));
}

void GifCanvas::Join(int32_t from, int32_t last) {
    auto at = std::prev(stretches_.upper_bound(std::max(from - 1, 0)));
    while (at != stretches_.end() && at->first <= last + 1) {
        const auto next = std::next(at);
        if (next == stretches_.end()) break;
        if (SameValues(at->second.spans, next->second.spans)) {
            at->second.end = next->second.end;
            stretches_.erase(next);
        } else {
            at = next;
        }
    }
}

void GifCanvas::Replace(std::vector<Span>& spans, Span span) {
    const int32_t start = span.x0;
    const int32_t end = span.x1;
    std::vector<Span> kept;
    kept.reserve(spans.size() + 2);
    for (Span& s : spans) {
        if (s.x1 <= start) {
            kept.push_back(std::move(s));
            continue;
        }
        // The spans cover the row, so the first one reaching past `start`
        // holds it: the new span goes in there.
        if (s.x0 <= start) {
            if (s.x0 < start) kept.push_back(Cut(s, s.x0, start));
            kept.push_back(std::move(span));
        }
        if (s.x1 > end) kept.push_back(s.x0 >= end ? std::move(s) : Cut(s, end, s.x1));
    }
    // Neighbours of one value alike become one span.
    spans.clear();
    for (Span& s : kept) {
        if (!spans.empty() && s.pixels.empty() && spans.back().pixels.empty() && spans.back().value == s.value) {
            spans.back().x1 = s.x1;
        } else {
            spans.push_back(std::move(s));
        }
    }
}

void GifCanvas::Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t value) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    if (x0 >= x1 || y0 >= y1) return;
    const auto first = StartAt(y0);
    const auto stop = StartAt(y1);
    for (auto at = first; at != stop; ++at) Replace(at->second.spans, Span{x0, x1, value, {}});
    Join(y0, y1 - 1);
}

void GifCanvas::Set(int32_t x, int32_t y, const std::vector<uint32_t>& pixels, bool overAlpha) {
    const int32_t x0 = std::max(x, 0);
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + static_cast<int64_t>(pixels.size()), width_));
    if (y < 0 || y >= height_ || x0 >= x1) return;
    const auto row = StartAt(y);
    StartAt(y + 1);
    Span span{x0, x1, 0, {pixels.begin() + (x0 - x), pixels.begin() + (x1 - x)}};
    bool oneValue = true;
    for (int32_t i = x0; i < x1; ++i) {
        uint32_t& pixel = span.pixels[static_cast<size_t>(i - x0)];
        if (overAlpha && (pixel >> 24) == 0) pixel = ValueAt(row->second.spans, i);
        oneValue = oneValue && pixel == span.pixels.front();
    }
    if (oneValue) {
        span.value = span.pixels.front();
        span.pixels.clear();
    }
    Replace(row->second.spans, std::move(span));
    Join(y, y);
}

GifCanvas GifCanvas::Part(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    GifCanvas part;
    if (x0 >= x1 || y0 >= y1) return part;
    part.width_ = x1 - x0;
    part.height_ = y1 - y0;
    for (auto at = std::prev(stretches_.upper_bound(y0)); at != stretches_.end() && at->first < y1; ++at) {
        Stretch& kept = part.stretches_[std::max(at->first, y0) - y0];
        kept.end = std::min(at->second.end, y1) - y0;
        for (const Span& s : at->second.spans) {
            if (s.x1 <= x0 || s.x0 >= x1) continue;
            Span piece = Cut(s, std::max(s.x0, x0), std::min(s.x1, x1));
            piece.x0 -= x0;
            piece.x1 -= x0;
            kept.spans.push_back(std::move(piece));
        }
    }
    return part;
}

void GifCanvas::Put(const GifCanvas& part, int32_t x, int32_t y) {
    for (const auto& [top, stretch] : part.stretches_) {
        for (const Span& s : stretch.spans) {
            if (s.pixels.empty()) {
                Fill(x + s.x0, y + top, x + s.x1, y + stretch.end, s.value);
            } else {
                Set(x + s.x0, y + top, s.pixels, false);
            }
        }
    }
}

void GifCanvas::Mirror(bool leftToRight, bool topToBottom) {
    if (leftToRight) {
        for (auto& [top, stretch] : stretches_) {
            std::reverse(stretch.spans.begin(), stretch.spans.end());
            for (Span& s : stretch.spans) {
                const int32_t x0 = width_ - s.x1;
                s.x1 = width_ - s.x0;
                s.x0 = x0;
                std::reverse(s.pixels.begin(), s.pixels.end());
            }
        }
    }
    if (topToBottom) {
        Stretches turned;
        for (auto& [top, stretch] : stretches_) {
            const int32_t end = height_ - top;
            turned.emplace(height_ - stretch.end, Stretch{end, std::move(stretch.spans)});
        }
        stretches_ = std::move(turned);
    }
}

std::vector<GifPiece> GifCanvas::Pieces() const {
    std::vector<GifPiece> pieces;
    // Rows with pixels of their own from `first` on (one stretch each),
    // made into one piece as wide as their pixels reach.
    std::vector<Stretches::const_iterator> rows;
    const auto flush = [&] {
        if (rows.empty()) return;
        int32_t left = width_, right = 0;
        for (const auto& row : rows) {
            for (const Span& s : row->second.spans) {
                if (s.pixels.empty()) continue;
                left = std::min(left, s.x0);
                right = std::max(right, s.x1);
            }
        }
        GifPiece band{left, rows.front()->first, right - left, static_cast<int32_t>(rows.size()), 0, {}};
        band.pixels.reserve(static_cast<size_t>(band.width) * rows.size());
        for (const auto& row : rows) {
            for (const Span& s : row->second.spans) {
                if (s.x0 < left) pieces.push_back({s.x0, row->first, std::min(s.x1, left) - s.x0, 1, s.value, {}});
                if (s.x1 > right) {
                    const int32_t from = std::max(s.x0, right);
                    pieces.push_back({from, row->first, s.x1 - from, 1, s.value, {}});
                }
                for (int32_t x = std::max(s.x0, left); x < std::min(s.x1, right); ++x) {
                    band.pixels.push_back(s.pixels.empty() ? s.value : s.pixels[static_cast<size_t>(x - s.x0)]);
                }
            }
        }
        pieces.push_back(std::move(band));
        rows.clear();
    };
    for (auto at = stretches_.begin(); at != stretches_.end(); ++at) {
        if (!OneValue(at->second.spans)) {
            rows.push_back(at);
            continue;
        }
        flush();
        for (const Span& s : at->second.spans) {
            pieces.push_back({s.x0, at->first, s.x1 - s.x0, at->second.end - at->first, s.value, {}});
        }
    }
    flush();
    return pieces;
}

}  // namespace korvath
