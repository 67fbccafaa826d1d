#pragma once

#include <QStringList>
#include <cstdint>

namespace korvath {

// The chat key words, read once at start-up: the words in file order and,
// at the same index, each word's mask (one "*" per character).
struct KeyWordState {
    QStringList KeyWordList;
    QStringList KeyWordMasks;
    int16_t KeyWordCount = 0;  // 0: nothing is masked
};

// The one instance; tests reset it with `KeyWords() = {}`.
KeyWordState& KeyWords();

// Loads the words from the program folder's "files\a.ini" (section
// "keyWords", key "kw", words separated by "|"). A missing file or value
// leaves the list empty.
void InitKeyWords();

// Masks every word of the list in `text`, word by word in list order, each
// left to right without overlaps, letter case counting. An empty word
// masks nothing.
void FilterKeyWords(QString& text);

}  // namespace korvath
