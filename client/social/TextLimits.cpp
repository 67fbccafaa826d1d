#include "client/social/TextLimits.h"

#include "platform/text/Gbk.h"

#include <QList>
#include <algorithm>

namespace korvath {
namespace {

// Characters as the user sees them: a surrogate pair counts once.
int CharBefore(const QString& text, int caret) {
    return caret >= 2 && text[caret - 1].isLowSurrogate() && text[caret - 2].isHighSurrogate() ? 2 : 1;
}

}  // namespace

int32_t strLen(const QString& text) { return platform::GbkLength(text); }

int32_t StrByteLen(const QString& text) { return platform::GbkLength(text); }

BoxText CutToByteLimit(BoxText box, int32_t limit, int32_t (*byteLength)(const QString&)) {
    box.caret = std::clamp(box.caret, 0, static_cast<int>(box.text.size()));
    int32_t bytes = byteLength(box.text);
    qsizetype chars = box.text.toUcs4().size();
    // Walk back from the caret over what has to go, then cut once.
    int from = box.caret;
    while (bytes > limit) {
        if (chars == 1) return {QString(), 0};
        if (from == 0) break;
        const int width = CharBefore(box.text, from);
        bytes -= byteLength(box.text.mid(from - width, width));
        from -= width;
        --chars;
    }
    box.text.remove(from, box.caret - from);
    box.caret = from;
    return box;
}

}  // namespace korvath
