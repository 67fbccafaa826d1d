#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class QRect;

namespace korvath {

// Single-line texts elided to a width and laid out, kept between paints: a
// list repaints the same names and numbers again and again (a state change,
// a scroll, a refill with the same members), and shaping them anew each time
// was most of what a paint cost. Bounded: it starts afresh once it holds
// kMaxTexts texts or kMaxFonts fonts.
class TextLayoutCache {
public:
    // Draws `text` on one line in `box` with the painter's font and pen, elided
    // on the right when it does not fit; `align` 0 left, 1 right, 2 centred.
    // It looks exactly as a one-line text box (QPainter::drawText) clipped to
    // `box` would; the painter's clip is as it was after.
    void Draw(QPainter& painter, const QString& text, const QRect& box, int32_t align);

private:
    // A few screens of a list's cells.
    static constexpr int kMaxTexts = 1024;
    static constexpr size_t kMaxFonts = 16;

    struct Text {
        QString shown;       // elided
        double advance = 0;  // how far `shown` moves the pen, for aligning it
        // Empty where a laid-out text would not draw as a one-line text box
        // does (line breaks, tabs, an underline over runs of several fonts):
        // such a text is drawn from `shown`.
        std::optional<QStaticText> laidOut;
        // The outlines of `laidOut`'s glyphs, from the point it is drawn at:
        // a text whose pixels all fall in its box is drawn without a clip,
        // which costs about as much as the glyphs themselves.
        QRectF ink;
    };
    struct Key {
        int font = 0;
        int width = 0;
        QString text;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.font, key.width, key.text); }

    const Text& Layout(const QFont& font, const QString& text, int width);
    int FontIndex(const QFont& font);

    std::vector<QFont> fonts_;
    QHash<Key, Text> texts_;
};

}  // namespace korvath
