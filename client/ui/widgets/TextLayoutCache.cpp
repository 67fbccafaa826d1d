#include "client/ui/widgets/TextLayoutCache.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace korvath {
namespace {

// Whether every pixel an outline may touch lies in `box`: the rows it
// crosses (drawn at a whole row, a text's rows are those of its outline),
// and a column more on either side, for a pen that stands between two.
bool PixelsWithin(const QRectF& outline, const QRect& box) {
    return std::floor(outline.left()) - 1 >= box.left() && std::ceil(outline.right()) + 1 <= box.right() + 1 &&
           std::floor(outline.top()) >= box.top() && std::ceil(outline.bottom()) <= box.bottom() + 1;
}

}  // namespace

int TextLayoutCache::FontIndex(const QFont& font) {
    // A list uses one or two fonts (a link's underline, a cell's own size).
    for (size_t i = 0; i < fonts_.size(); ++i) {
        if (fonts_[i] == font) return static_cast<int>(i);
    }
    fonts_.push_back(font);
    return static_cast<int>(fonts_.size() - 1);
}

const TextLayoutCache::Text& TextLayoutCache::Layout(const QFont& font, const QString& text, int width) {
    if (texts_.size() >= kMaxTexts || fonts_.size() >= kMaxFonts) {
        texts_.clear();
        fonts_.clear();
    }
    Key key{FontIndex(font), width, text};
    if (const auto found = texts_.constFind(key); found != texts_.constEnd()) return *found;
    Text entry;
    entry.shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, width, Qt::TextSingleLine);
    entry.advance = QFontMetricsF(font).horizontalAdvance(entry.shown);
    const bool controls =
        std::any_of(entry.shown.cbegin(), entry.shown.cend(), [](QChar c) { return c.unicode() < 0x20; });
    if (!controls && !font.underline()) {
        QStaticText& laidOut = entry.laidOut.emplace(entry.shown);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.prepare(QTransform(), font);
        const QFontMetricsF metrics(font);
        entry.ink = metrics.tightBoundingRect(entry.shown).translated(0, metrics.ascent());
    }
    return *texts_.insert(std::move(key), std::move(entry));
}

void TextLayoutCache::Draw(QPainter& painter, const QString& text, const QRect& box, int32_t align) {
    const Text& shown = Layout(painter.font(), text, box.width());
    const auto clipped = [&](auto draw) {
        if (painter.hasClipping()) {
            painter.save();
            painter.setClipRect(box, Qt::IntersectClip);
            draw();
            painter.restore();
            return;
        }
        painter.setClipRect(box);
        draw();
        painter.setClipping(false);
    };
    if (shown.laidOut) {
        const double spare = box.width() - shown.advance;
        const double x = box.left() + (align == 1 ? spare : align == 2 ? spare / 2 : 0);
        const QPointF at(x, box.top());
        const auto draw = [&] { painter.drawStaticText(at, *shown.laidOut); };
        if (PixelsWithin(shown.ink.translated(at), box)) draw();
        else clipped(draw);
    } else {
        const Qt::Alignment horizontal = align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        clipped([&] {
            painter.drawText(box, static_cast<int>(horizontal | Qt::AlignTop) | Qt::TextSingleLine, shown.shown);
        });
    }
}

}  // namespace korvath
