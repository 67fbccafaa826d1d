#include "client/support/KeyCfg.h"

#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"

#include <QStringList>
#include <charconv>
#include <span>

namespace korvath {
namespace {

// Text position p holds record index kTextOrder[p]: the def/user pairs of the
// hero, skill, item and free keys, then the rows of the two command tables.
constexpr std::array<int, KeyCfg::kCount> kTextOrder = {
    0,  4,  1,  5,  2,  6,  3,  7,                                      // hero pairs
    8,  12, 9,  13, 10, 14, 11, 15,                                     // skill pairs
    16, 22, 17, 23, 18, 24, 19, 25, 20, 26, 21, 27,                     // item pairs
    28, 34, 29, 35, 30, 36, 31, 37, 32, 38, 33, 39,                     // free pairs
    40, 44, 48, 41, 45, 49, 42, 46, 50, 43, 47, 51,                     // rows of com21 … com23
    52, 56, 60, 64, 53, 57, 61, 65, 54, 58, 62, 66, 55, 59, 63, 67};  // rows of com31 … com34

constexpr int kOverflow = 6;

template <typename Rec>
auto Groups(Rec& rec) {
    using Span = std::span<std::conditional_t<std::is_const_v<Rec>, const int16_t, int16_t>>;
    return std::array<Span, 15>{Span(rec.heroDef), Span(rec.hero),    Span(rec.skillDef), Span(rec.skill),
                                Span(rec.packDef), Span(rec.pack),    Span(rec.key),      Span(rec.userKey),
                                Span(rec.com21),   Span(rec.com22),   Span(rec.com23),    Span(rec.com31),
                                Span(rec.com32),   Span(rec.com33),   Span(rec.com34)};
}

template <typename Rec>
auto& CodeAt(Rec& rec, int index) {
    for (auto group : Groups(rec)) {
        if (index < static_cast<int>(group.size())) return group[static_cast<size_t>(index)];
        index -= static_cast<int>(group.size());
    }
    // Indexes come from the fixed order table; anything else is a programming error.
    std::abort();
}

}  // namespace

int16_t& KeyCfg::at(int index) { return CodeAt(*this, index); }
int16_t KeyCfg::at(int index) const { return CodeAt(*this, index); }

void ReadKeyCfg(const QString& text, KeyCfg& rec) {
    const QStringList items = text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
    if (items.size() != KeyCfg::kCount) {
        DefUserKey(rec);
        return;
    }
    for (int position = 0; position < KeyCfg::kCount; ++position) {
        if (!AssignNumber(rec.at(kTextOrder[position]), items.at(position))) {
            LogError(QStringLiteral("ReadKeyCfg  mod_function"), kOverflow, QStringLiteral("Overflow"));
        }
    }
}

QString GetKeyStr(const KeyCfg& rec) {
    // Built in one buffer: a save writes one text per game, and a catalogue may hold 32767 games.
    std::array<char, KeyCfg::kCount * 7> text;  // "-32768" and a comma at most per code
    char* end = text.data();
    for (const int index : kTextOrder) {
        if (end != text.data()) *end++ = ',';
        end = std::to_chars(end, text.data() + text.size(), rec.at(index)).ptr;
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(end - text.data()));
}

void DefUserKey(KeyCfg& rec) {
    rec = KeyCfg{};
    rec.heroDef = rec.hero = {112, 113, 114, 115};
    rec.packDef = rec.pack = {103, 104, 100, 101, 97, 98};
}

}  // namespace korvath
