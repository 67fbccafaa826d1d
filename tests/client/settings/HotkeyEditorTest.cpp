/*
 * Checks how HotkeyEditor turns its key boxes and switches into stored settings, a saved file and
 * a series of messages. The two callbacks write each outgoing call into calls_ as one line of
 * fields parted by "|", so a test can compare content and order together. Saving depends on the
 * current game, the room and the game's run state in the catalogue, which SetUp arranges so that
 * the full series is sent.
 */
#include "SettingsFixture.h"

#include "client/catalog/GameTable.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/settings/HotkeyEditor.h"
#include "client/settings/KeyCapture.h"
#include "client/shellmain/UserConfig.h"

namespace {

using korvath::HotkeyEditor;

class HotkeySave : public settingstest::SettingsFixture {
protected:
    void SetUp() override {
        // The base goes first because it empties the catalogue that the next lines fill.
        SettingsFixture::SetUp();
        korvath::Catalog().CurGameId = 1;
        korvath::Catalog().CurRoomId = 7;
        korvath::Catalog().GameList.Write(1)->runState = 2;
        editor_.writeData = [this](int32_t type, int32_t a, int32_t b, const QString& text, int32_t c) {
            calls_ << QStringLiteral("%1|%2|%3|%4|%5").arg(type).arg(a).arg(b).arg(text).arg(c);
        };
        editor_.sendMsg51 = [this](int16_t seat, int32_t game, const QString& text) {
            calls_ << QStringLiteral("51|%1|%2|%3").arg(seat).arg(game).arg(text);
        };
    }
    // The default layout with both switches on and hero 1 on Q.
    void EditDefaultsWithQ() {
        // RestoreDefaults rewrites the boxes and switches, so the edits must come after it. It
        // leaves switch 0 on and switch 1 off, hence the single toggle to have both on.
        editor_.RestoreDefaults();
        editor_.ToggleSwitch(1);
        korvath::KeyBoxKeyDown(editor_.boxes.txtHero[0], 81);
    }
    // The text has 68 fields: 8 for the heroes, 8 zeros, 12 for the item slots and 40 zeros.
    // Heroes and items come in pairs of default code and chosen code, so "112,81" is F1 replaced
    // by Q.
    static QString DefaultsWithQ() {
        QString text = QStringLiteral("112,81,113,113,114,114,115,115,");
        for (int i = 0; i < 8; ++i) text += QStringLiteral("0,");
        text += QStringLiteral("103,103,104,104,100,100,101,101,97,97,98,98");
        for (int i = 0; i < 40; ++i) text += QStringLiteral(",0");
        return text;
    }

    HotkeyEditor editor_;
    QStringList calls_;
};

TEST_F(HotkeySave, SaveStoresSendsAndUploadsInOrder) {
    editor_.Fill();
    EXPECT_EQ(editor_.boxes.txtHero[0].text, QStringLiteral("F1"));
    EXPECT_EQ(editor_.boxes.txtPack[0].text, QStringLiteral("小键盘7"));
    EditDefaultsWithQ();
    editor_.Save();
    const QString text = DefaultsWithQ();
    EXPECT_EQ(calls_, (QStringList{QStringLiteral("3|1|68|") + text + QStringLiteral("|0"), QStringLiteral("6|1|0||0"),
                                   QStringLiteral("51|0|1|1_2_") + text + QStringLiteral("_End"),
                                   QStringLiteral("9|0|0||0"), QStringLiteral("11|0|0||0")}));
    const korvath::UserCfg* user = korvath::UserConfig().CurrentUser();
    EXPECT_EQ(korvath::GetKeyStr(*user->keycode.at(1)), text);
    EXPECT_EQ(*user->showhp.at(1), 1);
    EXPECT_EQ(*user->showhpEmy.at(1), 1);
    EXPECT_EQ(*user->bwin.at(1), 1);
    EXPECT_TRUE(ConfigText().contains(QStringLiteral("keycode1=\"%1\"").arg(text)));
    EXPECT_TRUE(korvath::GameStart().flgKeyChanged);
}

// With switch 1 on, message 11 carries 0, and with it off, 1. At run state 0 messages 9 and 11 are
// left out and the series ends with 51.
TEST_F(HotkeySave, SwitchAndRunStateDecideMessagesNineAndEleven) {
    EditDefaultsWithQ();
    editor_.ToggleSwitch(1);
    editor_.Save();
    EXPECT_EQ(calls_.last(), QStringLiteral("11|1|0||0"));
    calls_.clear();
    korvath::Catalog().GameList.Write(1)->runState = 0;
    editor_.Save();
    EXPECT_EQ(calls_.size(), 3);
    EXPECT_TRUE(calls_.last().startsWith(QStringLiteral("51|")));
}

TEST_F(HotkeySave, FieldsFollowTheTextOrderAndEmptyTagsLeaveEmptyFields) {
    EditDefaultsWithQ();
    korvath::KeyBoxKeyDown(editor_.boxes.txtKey[0], 65);
    korvath::KeyBoxKeyDown(editor_.boxes.txtUerKey[0], 66);
    korvath::KeyBoxKeyDown(editor_.boxes.txtCom21[0], 67);
    korvath::KeyBoxKeyDown(editor_.boxes.txtCom21[1], 68);
    // An emptied tag stays an empty last field in the text but is read back as 0 in the stored
    // keys.
    editor_.boxes.txtCom34[3].tag.clear();
    editor_.SaveUserKey();
    const QStringList fields = calls_.first().split(QLatin1Char('|')).at(3).split(QLatin1Char(','));
    ASSERT_EQ(fields.size(), 68);
    EXPECT_EQ(fields.at(28), QStringLiteral("65"));
    EXPECT_EQ(fields.at(29), QStringLiteral("66"));
    // The com21 boxes lie three fields apart, 40 and 43, while the pairs before them alternate one
    // by one.
    EXPECT_EQ(fields.at(40), QStringLiteral("67"));
    EXPECT_EQ(fields.at(43), QStringLiteral("68"));
    EXPECT_EQ(fields.at(67), QString());
    const korvath::KeyCfg& keys = *korvath::UserConfig().CurrentUser()->keycode.at(1);
    EXPECT_EQ(keys.com34[3], 0);
    EXPECT_EQ(keys.heroDef, (std::array<int16_t, 4>{112, 113, 114, 115}));
}

TEST_F(HotkeySave, NoCurrentGameEditsWar3AndAMissingElementStoresNothing) {
    // Without a current game the editor falls back to War3GameId, 1 here. With no room either,
    // only the two storing calls remain.
    korvath::Catalog().CurGameId = 0;
    korvath::Catalog().CurRoomId = 0;
    EditDefaultsWithQ();
    editor_.Save();
    EXPECT_EQ(calls_.size(), 2);
    EXPECT_EQ(korvath::UserConfig().CurrentUser()->keycode.at(1)->hero[0], 81);

    calls_.clear();
    // Game 9 has no key record. Fill then shows the default F1 in place of the edited Q, and
    // saving changes neither the file nor the calls.
    korvath::Catalog().War3GameId = 9;
    const QString before = ConfigText();
    editor_.Fill();
    EXPECT_EQ(editor_.boxes.txtHero[0].text, QStringLiteral("F1"));
    editor_.SaveUserKey();
    EXPECT_TRUE(calls_.isEmpty());
    EXPECT_EQ(ConfigText(), before);
}

TEST_F(HotkeySave, RestoreThenQuitStoresNothing) {
    editor_.Fill();
    korvath::KeyBoxKeyDown(editor_.boxes.txtHero[0], 81);
    editor_.Save();
    const QString saved = korvath::GetKeyStr(*korvath::UserConfig().CurrentUser()->keycode.at(1));
    // Restoring changes only the boxes; the stored keys stay as they were until the next save.
    editor_.RestoreDefaults();
    EXPECT_EQ(editor_.boxes.imgCheck[0].tag, QStringLiteral("1"));
    EXPECT_EQ(editor_.boxes.imgCheck[1].tag, QStringLiteral("0"));
    EXPECT_EQ(korvath::GetKeyStr(*korvath::UserConfig().CurrentUser()->keycode.at(1)), saved);
}

TEST_F(HotkeySave, UnfilledSwitchIgnoresClicksAndKeepsTheStoredValue) {
    // Neither Fill nor RestoreDefaults has run, so the switch has no tag yet and the click leaves
    // it that way.
    editor_.ToggleSwitch(0);
    EXPECT_EQ(editor_.boxes.imgCheck[0].tag, QString());
    *korvath::UserConfig().CurrentUser()->showhp.Write(1) = 1;
    editor_.SaveUserKey();
    EXPECT_EQ(calls_.at(1), QStringLiteral("6|1|0||0"));
}

}  // namespace
