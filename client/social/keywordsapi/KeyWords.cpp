/*
 * Loads the chat key words with their masks and replaces them in a text; InitKeyWords must run
 * first, or FilterKeyWords changes nothing.
 */
#include "client/social/keywordsapi/KeyWords.h"

#include "client/support/FileHelpers.h"
#include "client/support/clsIniFile.h"
#include "platform/paths/ProgramPaths.h"

namespace korvath {

KeyWordState& KeyWords() {
    static KeyWordState state;
    return state;
}

void InitKeyWords() {
    KeyWordState& state = KeyWords();
    // Emptied before the file is looked for, so a failed reload does not keep old words.
    state = {};
    const QString file = platform::ProgramFolder() + QStringLiteral("\\files\\a.ini");
    if (!Is_File_Exist(file, QStringLiteral("a.ini"))) return;
    clsIniFile ini;
    ini.setINIFileName(file);
    const QString value = ini.GetIniKey(QStringLiteral("keyWords"), QStringLiteral("kw"));
    if (value.isEmpty()) return;
    state.KeyWordList = value.split(QLatin1Char('|'));
    // Counted in code points: a character stored as two UTF-16 units still gets one star.
    for (const QString& word : state.KeyWordList)
        state.KeyWordMasks << QString(static_cast<qsizetype>(word.toUcs4().size()), QLatin1Char('*'));
    state.KeyWordCount = static_cast<int16_t>(state.KeyWordList.size());
}

void FilterKeyWords(QString& text) {
    const KeyWordState& state = KeyWords();
    // Order matters: with "ab" before "abc", the text "abc" becomes "**c" and the second word no
    // longer matches.
    for (int i = 0; i < state.KeyWordCount && i < state.KeyWordList.size(); ++i) {
        const QString& word = state.KeyWordList[i];
        if (!word.isEmpty()) text.replace(word, state.KeyWordMasks.value(i), Qt::CaseSensitive);
    }
}

}  // namespace korvath
