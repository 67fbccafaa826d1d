#include "client/settings/HotkeyEditor.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/settings/KeyCapture.h"
#include "client/shellmain/UserConfig.h"

#include <limits>
#include <optional>

namespace korvath {
namespace {

constexpr int kKeyLayout = 3;
constexpr int kShowHp = 6;
constexpr int kKeysChanged = 9;
constexpr int kBwin = 11;
constexpr uint8_t kStartedByClient = 2;

// The number at the start of a key tag: leading blanks skipped, reading up
// to the first character that cannot continue it; nothing readable is 0.
// A number beyond 16 bits gives nothing, so the slot keeps its value.
std::optional<int16_t> KeyTagNumber(const QString& tag) {
    qsizetype i = 0;
    while (i < tag.size() && tag.at(i) == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < tag.size() && (tag.at(i) == QLatin1Char('-') || tag.at(i) == QLatin1Char('+'))) {
        negative = tag.at(i) == QLatin1Char('-');
        ++i;
    }
    int64_t value = 0;
    for (; i < tag.size() && tag.at(i).isDigit() && tag.at(i).unicode() < 128; ++i) {
        value = value * 10 + (tag.at(i).unicode() - '0');
        if (value > 100000) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) return std::nullopt;
    return static_cast<int16_t>(value);
}

// A switch tag read whole; anything else keeps the stored value.
void StoreSwitch(const QString& tag, int16_t& stored) {
    bool ok = false;
    const int value = tag.trimmed().toInt(&ok);
    if (ok && value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max()) {
        stored = static_cast<int16_t>(value);
    }
}

void Take(const KeyBox& box, int16_t& slot) {
    if (const std::optional<int16_t> number = KeyTagNumber(box.tag)) slot = *number;
}

void Append(QString& text, const QString& field) {
    text += QLatin1Char(',');
    text += field;
}

template <size_t N>
void UpperAll(std::array<KeyBox, N>& boxes) {
    for (KeyBox& box : boxes) KeyBoxChange(box);
}

void UpperAll(War3KeyBoxes& b) {
    UpperAll(b.txtHero);
    UpperAll(b.txtSkill);
    UpperAll(b.txtPack);
    UpperAll(b.txtKey);
    UpperAll(b.txtUerKey);
    UpperAll(b.txtCom21);
    UpperAll(b.txtCom22);
    UpperAll(b.txtCom23);
    UpperAll(b.txtCom31);
    UpperAll(b.txtCom32);
    UpperAll(b.txtCom33);
    UpperAll(b.txtCom34);
}

}  // namespace

int32_t HotkeyEditor::EditedGameId() {
    const CatalogState& catalog = Catalog();
    return catalog.CurGameId >= 1 ? catalog.CurGameId : catalog.War3GameId;
}

void HotkeyEditor::Fill() {
    const int32_t game = EditedGameId();
    if (game < 1) return;
    UserCfg* user = UserConfig().CurrentUser();
    const KeyCfg* keys = user ? user->keycode.at(game) : nullptr;
    const int16_t* showhp = user ? user->showhp.at(game) : nullptr;
    const int16_t* bwin = user ? user->bwin.at(game) : nullptr;
    if (keys && showhp && bwin) {
        ShowUserKey(*keys, *showhp, *bwin, boxes);
    } else {
        KeyCfg defaults;
        DefUserKey(defaults);
        ShowUserKey(defaults, 1, 0, boxes);
    }
    UpperAll(boxes);
}

void HotkeyEditor::RestoreDefaults() {
    if (EditedGameId() < 1) return;
    KeyCfg defaults;
    DefUserKey(defaults);
    ShowUserKey(defaults, 1, 0, boxes);
    UpperAll(boxes);
}

void HotkeyEditor::ToggleSwitch(int index) {
    if (index < 0 || index >= static_cast<int>(boxes.imgCheck.size())) return;
    KeySwitch& image = boxes.imgCheck[static_cast<size_t>(index)];
    if (image.tag == QLatin1String("1")) {
        image = {QStringLiteral("0"), 0};
    } else if (image.tag == QLatin1String("0")) {
        image = {QStringLiteral("1"), 1};
    }
}

void HotkeyEditor::SaveUserKey() {
    const int32_t game = EditedGameId();
    if (game < 1) return;
    UserCfg* user = UserConfig().CurrentUser();
    KeyCfg* keys = user ? user->keycode.Write(game) : nullptr;
    int16_t* showhp = user ? user->showhp.Write(game) : nullptr;
    int16_t* showhpEmy = user ? user->showhpEmy.Write(game) : nullptr;
    int16_t* bwin = user ? user->bwin.Write(game) : nullptr;
    if (!keys || !showhp || !showhpEmy || !bwin) return;

    const War3KeyBoxes& b = boxes;
    QString text;
    for (size_t i = 0; i < 4; ++i) {
        Take(b.txtHero[i], keys->hero[i]);
        Append(text, QString::number(keys->heroDef[i]));
        Append(text, b.txtHero[i].tag);
    }
    for (size_t i = 0; i < 4; ++i) {
        Take(b.txtSkill[i], keys->skill[i]);
        Append(text, QString::number(keys->skillDef[i]));
        Append(text, b.txtSkill[i].tag);
    }
    for (size_t i = 0; i < 6; ++i) {
        Take(b.txtPack[i], keys->pack[i]);
        Append(text, QString::number(keys->packDef[i]));
        Append(text, b.txtPack[i].tag);
    }
    for (size_t i = 0; i < 6; ++i) {
        Take(b.txtKey[i], keys->key[i]);
        Take(b.txtUerKey[i], keys->userKey[i]);
        Append(text, b.txtKey[i].tag);
        Append(text, b.txtUerKey[i].tag);
    }
    for (size_t r = 0; r < 4; ++r) {
        Take(b.txtCom21[r], keys->com21[r]);
        Take(b.txtCom22[r], keys->com22[r]);
        Take(b.txtCom23[r], keys->com23[r]);
        for (const KeyBox* box : {&b.txtCom21[r], &b.txtCom22[r], &b.txtCom23[r]}) Append(text, box->tag);
    }
    for (size_t r = 0; r < 4; ++r) {
        Take(b.txtCom31[r], keys->com31[r]);
        Take(b.txtCom32[r], keys->com32[r]);
        Take(b.txtCom33[r], keys->com33[r]);
        Take(b.txtCom34[r], keys->com34[r]);
        for (const KeyBox* box : {&b.txtCom31[r], &b.txtCom32[r], &b.txtCom33[r], &b.txtCom34[r]}) {
            Append(text, box->tag);
        }
    }
    StoreSwitch(b.imgCheck[0].tag, *showhp);
    StoreSwitch(b.imgCheck[0].tag, *showhpEmy);
    StoreSwitch(b.imgCheck[1].tag, *bwin);

    if (writeData) {
        writeData(kKeyLayout, 1, KeyCfg::kCount, text.mid(1), 0);
        writeData(kShowHp, *showhp, 0, QString(), 0);
    }
    SaveUserCfg();
}

void HotkeyEditor::Save() {
    SaveUserKey();
    UpdateSerGameKeyVal(Catalog().War3GameId, sendMsg51);
    GameStart().flgKeyChanged = true;
    const CatalogState& catalog = Catalog();
    const GameInfo* game = catalog.GameList.at(FindGameIdx(catalog.CurGameId));
    if (game && game->runState == kStartedByClient && writeData) {
        writeData(kKeysChanged, 0, 0, QString(), 0);
        writeData(kBwin, boxes.imgCheck[1].tag == QLatin1String("1") ? 0 : 1, 0, QString(), 0);
    }
}

}  // namespace korvath
