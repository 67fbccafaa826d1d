/*
 * Tests the editor behind the map, command and password boxes of the host-team panel.
 * ShowHostTeamfrm copies the host's values into it, edits then change the captions and switches,
 * and OK sends the result as one request. OK is enabled by a check that runs after an edit and is
 * disabled again once the settings are sent. The tests work on the editor's fields and need no
 * window.
 */
#include "client/game/hostteam/HostSettingsEditor.h"

#include "HostTeamFixture.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

using nettest::FixedText;
using nettest::Hex;

TEST(PasswordTextTest, TheBoxKeepsAWholeNumberFromOne) {
    // The leading number is read, rounded, and dropped if it is below 1. Halves go to the even
    // neighbour, so 1.5 and 2.5 both give 2. Exponents and hex are not understood: 1e3 stops after
    // the 1, and 0x1A reads as 0 and leaves the box empty.
    const std::pair<const char*, const char*> cases[] = {
        {"0", ""}, {"-3", ""}, {"abc", ""}, {"12ab", "12"}, {"1.5", "2"}, {"2.5", "2"},
        {" 42", "42"}, {"1e3", "1"}, {"0x1A", ""}, {"", ""}, {"9999", "9999"},
    };
    for (const auto& [typed, kept] : cases) {
        EXPECT_EQ(HostSettingsEditor::PasswordText(QString::fromUtf8(typed)), QString::fromUtf8(kept)) << typed;
    }
}

// The owner of host 12 (map 1001, "-ap"), the room's map group of three maps.
class SettingsEditorTest : public hostteamtest::HostTeamTest {
protected:
    void SetUp() override {
        HostTeamTest::SetUp();
        Hosts().MyHostRole = 1;
        Team().MySlot = 0;
        host_->mapId = 1001;
        host_->hostCmd = QStringLiteral("ap");
        MapGroup& group = *Catalog().GameList.Write(1)->mapGroups.Write(1);
        // One entry per map. The empty piece between two bars counts as a row of its own, so
        // apomsp is entry 3; the two empty strings after it give the other maps no commands.
        group.cmd.append(QStringLiteral("ap|ar||apomsp"));
        group.cmd.append(QString());
        group.cmd.append(QString());
        // Comes last, because it copies the role, map and command set above into the editor.
        HostTeam().ShowHostTeamfrm();
    }
    HostSettingsEditor& editor() { return HostTeam().settings; }
};

TEST_F(SettingsEditorTest, RefreshTakesTheHostsValuesOver) {
    EXPECT_EQ(editor().mapCaption, QStringLiteral("DotA_Runeward_6.83d.w3x"));
    EXPECT_EQ(editor().cmdCaption, QStringLiteral("ap"));
    // The values last taken from the host are kept beside the captions, so an edit can be told
    // from the untouched state.
    EXPECT_EQ(editor().lastMap, editor().mapCaption);
    EXPECT_EQ(editor().lastCmd, QStringLiteral("ap"));
    EXPECT_TRUE(editor().pwdEnabled);
    EXPECT_FALSE(editor().okEnabled);
    EXPECT_TRUE(HostTeam().choseVisible);

    Hosts().MyHostRole = 0;
    HostTeam().ShowHostTeamfrm();
    EXPECT_FALSE(editor().pwdEnabled);
    EXPECT_FALSE(HostTeam().choseVisible);
}

TEST_F(SettingsEditorTest, MidLaneSwitchAppendsAndRemovesItsWord) {
    // The first switch stands for the word om: ap becomes apom, and the second click takes the
    // word out again.
    editor().imgCheck_Click(0);
    EXPECT_EQ(editor().cmdCaption, QStringLiteral("apom"));
    EXPECT_TRUE(editor().switchOn[0]);
    EXPECT_TRUE(editor().okEnabled);
    editor().imgCheck_Click(0);
    EXPECT_EQ(editor().cmdCaption, QStringLiteral("ap"));
    EXPECT_FALSE(editor().switchOn[0]);

    editor().ApplyCommandText(QStringLiteral("AP OM"));
    EXPECT_TRUE(editor().switchOn[0]) << "the word is found in any letter case";
    editor().imgCheck_Click(0);
    EXPECT_FALSE(editor().switchOn[0]);
    EXPECT_EQ(editor().cmdCaption, QStringLiteral("AP OM")) << "only the lower-case word is removed";
}

TEST_F(SettingsEditorTest, SwitchesAndListsDoNothingWhileTheOwnerIsReady) {
    // Slot 0 is the owner's own, since MySlot is 0, and state 3 is ready.
    Team().TeamSlots[0].state = 3;
    editor().imgCheck_Click(1);
    editor().iBtnShow_Click(0, 55);
    EXPECT_EQ(editor().cmdCaption, QStringLiteral("ap"));
    EXPECT_FALSE(editor().listVisible);
}

TEST_F(SettingsEditorTest, ListsOfMapsAndCommands) {
    editor().iBtnShow_Click(0, 55);
    ASSERT_TRUE(editor().listVisible);
    EXPECT_EQ(editor().listTag, QStringLiteral("0"));
    // The list opens 18 below the arrow's top, which the caller passes in: 55 + 18 = 73. Its
    // height is 16 per row plus 8, here 56 for three maps.
    EXPECT_EQ(editor().listTop, 73);
    EXPECT_EQ(editor().listHeight, 16 * 3 + 8);
    editor().lbItems2_Click(0);
    EXPECT_EQ(editor().cmdCaption, QStringLiteral("ap")) << "the shown map: nothing changes";
    EXPECT_FALSE(editor().okEnabled);

    editor().iBtnShow_Click(1, 95);
    EXPECT_EQ(editor().listItems, (QStringList{"ap", "ar", "", "apomsp"}));
    editor().lbItems2_Click(3);
    // apomsp contains the words of both switches, so picking it from the list turns both on.
    EXPECT_EQ(editor().switchOn, (std::array<bool, 2>{true, true}));
    EXPECT_TRUE(editor().okEnabled);

    editor().iBtnShow_Click(0, 55);
    editor().iBtnShow_Click(1, 95);
    EXPECT_FALSE(editor().listVisible) << "a second click on either arrow closes the list";
    editor().iBtnShow_Click(0, 55);
    editor().lbItems2_Click(1);
    EXPECT_EQ(editor().mapCaption, QStringLiteral("dota_x.w3x"));
    EXPECT_TRUE(editor().cmdCaption.isEmpty()) << "a new map starts with an empty command";
    EXPECT_EQ(editor().switchOn, (std::array<bool, 2>{false, false}));
    // An empty command string does not open an empty list; the click leaves the list closed.
    editor().iBtnShow_Click(1, 95);
    EXPECT_FALSE(editor().listVisible) << "that map has no commands";
}

TEST_F(SettingsEditorTest, TwelveMapsShowTenInATwoHundredPixelList) {
    // The room's map count has to grow along with the name and id lists. The group starts with
    // three maps, so the loop adds numbers 4 to 12.
    room_->mapNum = 12;
    MapGroup& group = *Catalog().GameList.Write(1)->mapGroups.Write(1);
    for (int k = 4; k <= 12; ++k) {
        group.mna.append(QStringLiteral("Map%1.w3x").arg(k));
        group.mid.append(static_cast<int16_t>(2000 + k));
    }
    editor().iBtnShow_Click(0, 55);
    // 200 equals 16 * 12 + 8, the height for twelve rows, while the items end with the tenth map.
    EXPECT_EQ(editor().listHeight, 200);
    EXPECT_EQ(editor().listItems.size(), 10);
    EXPECT_EQ(editor().listItems.last(), QStringLiteral("Map10.w3x"));
}

TEST_F(SettingsEditorTest, OkSendsTheSettingsOnceWithOrWithoutAPassword) {
    editor().txtPwd_Change(QStringLiteral("25"));
    ASSERT_TRUE(editor().okEnabled);
    editor().ibtnOK_Click();
    ASSERT_EQ(Sent().size(), 1);
    const QByteArray body = Sent()[0].second;
    EXPECT_EQ(Sent()[0].first, 66);
    EXPECT_EQ(body.size(), 60);
    // The body starts with seat 7 and host 12 as little-endian 16-bit numbers, a 16-byte text
    // field, map 1001 (hex 03E9) and the command.
    EXPECT_EQ(body.left(24), Hex("07 00 0C 00") + FixedText(Hex("CE D2 D7 D4 BC BA"), 16) + Hex("E9 03") +
                                 QByteArray("ap"));
    // The 01 marks that a password follows, and its value 25 (hex 19) fills the last four bytes.
    // Without a password the body ends at a 00 in the marker's place, which makes it five bytes
    // shorter: 55 instead of 60.
    EXPECT_EQ(body.right(6), Hex("01 03 19 00 00 00"));
    EXPECT_FALSE(editor().okEnabled);
    editor().ibtnOK_Click();
    EXPECT_EQ(Sent().size(), 1) << "a disabled OK sends nothing";

    // Emptying the box is a change too, so it enables OK again for the second request.
    editor().txtPwd_Change(QString());
    editor().ibtnOK_Click();
    ASSERT_EQ(Sent().size(), 2);
    EXPECT_EQ(Sent()[1].second.size(), 55);
    EXPECT_EQ(Sent()[1].second.right(1), Hex("00"));
}

TEST_F(SettingsEditorTest, AMapOutsideTheGroupSendsNothingAndKeepsOk) {
    editor().mapCaption = QStringLiteral("Nowhere.w3x");
    // Runs the change check by hand, since writing the caption directly does not. OK is then
    // enabled, but no map id can be found for the name, so the click sends nothing and leaves OK
    // as it was.
    editor().EditRoomInfo();
    editor().ibtnOK_Click();
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_TRUE(editor().okEnabled);
}

TEST_F(SettingsEditorTest, TypedCommandIsAppliedWithoutTheChangeCheck) {
    editor().lbValues_DblClick(1);
    ASSERT_TRUE(editor().cmdEditVisible);
    editor().cmdEditText = QStringLiteral("-sd");
    editor().txtCmd_Apply();
    EXPECT_EQ(editor().cmdCaption, QStringLiteral("-sd"));
    EXPECT_FALSE(editor().cmdEditVisible);
    EXPECT_FALSE(editor().okEnabled);
    // The next edit that does run the check enables OK, and by then the typed command has been
    // taken over as well.
    editor().txtPwd_Change(QStringLiteral("7"));
    EXPECT_TRUE(editor().okEnabled);
}

}  // namespace
}  // namespace korvath
