// The two settings tabs on screen: real widgets, synthetic input, offscreen.
#include "SettingsFixture.h"

#include "client/catalog/GameTable.h"
#include "client/settings/ClickImage.h"
#include "client/settings/KeyBoxEdit.h"
#include "client/settings/MountTable.h"
#include "client/settings/SearchPanel.h"
#include "client/settings/SetPathWindow.h"
#include "client/settings/SettingsForms.h"
#include "client/settings/War3KeyWindow.h"
#include "client/shellmain/UserConfig.h"
#include "client/shellmain/War3KeyBoxes.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/iButton.h"
#include "Screenshot.h"
#include "WindowTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

namespace {

using korvath::KeyBox;
using korvath::KeyBoxEdit;
using korvath::SetPathWindow;
using korvath::War3KeyWindow;

// Delivers the press straight to the box and returns once it is handled, so focus and the event
// loop play no part. No release follows, so a box has to record its key on the press alone.
void Key(QWidget* box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(box, &press);
}

// Presses and releases the left button at (3, 3) of the control itself. The held-buttons argument
// is the left button on the press and none on the release, as Qt reports a real click. Qt drops
// mouse events for a disabled widget, and the tests use that to show that a greyed button does
// nothing.
void Click(QWidget* control) {
    const QPointF at(3, 3);
    QMouseEvent press(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(control, &release);
}

// Runs both tabs against recorders: message boxes go to boxes_ and the hotkey tab's outgoing calls
// go to calls_, as text that can be compared in order. The windows are reached through
// program-wide state, so SetUp and TearDown have to leave nothing of one test behind for the next.
class SettingsWindows : public settingstest::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        korvath::test::WindowTestApp();
        korvath::SkinImageList().SetPath(qEnvironmentVariable("KORVATH_PROGRAM_DIR") + QStringLiteral("\\skin\\"));
        korvath::SetSystemMessageBoxHandler([this](const QString& text) { boxes_ << text; });
        // The returned path ends in a slash: the mount line drops its last character, and the
        // search test appends "Games/..." to it directly.
        disk_ = Folder(QStringLiteral("disk"));
        // The disk search gets this table in place of the machine's own, so it walks only the
        // scratch folder. The lambda reads disk_ through the fixture and must be removed before
        // the fixture goes.
        korvath::SetMountTableSource([this] {
            return QStringLiteral("/dev/sdz1 %1 ext4 rw 0 0\nproc /proc proc rw 0 0\n").arg(disk_.chopped(1));
        });
        korvath::Catalog().CurGameId = 1;
        korvath::Catalog().CurRoomId = 7;
    }
    void TearDown() override {
        // The windows stay registered after a test, and the hotkey window's recorders point into
        // this fixture, so both are deleted here. A window that was not loaded yields a null
        // pointer, which delete accepts.
        for (const char* name : {War3KeyWindow::kFormName, SetPathWindow::kFormName}) {
            delete korvath::ProgramWindows().Forms.value(QLatin1String(name)).data();
        }
        korvath::SetMountTableSource({});
        korvath::SetSystemMessageBoxHandler(nullptr);
        SettingsFixture::TearDown();
    }
    // Loads the hotkey tab without showing it and replaces its two outgoing calls with recorders.
    // The texts are cut to 8 and 12 characters to keep the expected lines short: a long key list
    // shows up as "112,81,1". Call this before any click that saves.
    War3KeyWindow& Keys() {
        War3KeyWindow& window = War3KeyWindow::Loaded();
        window.Editor().writeData = [this](int32_t type, int32_t a, int32_t b, const QString& text, int32_t c) {
            calls_ << QStringLiteral("%1|%2|%3|%4|%5").arg(type).arg(a).arg(b).arg(text.left(8)).arg(c);
        };
        window.Editor().sendMsg51 = [this](int16_t seat, int32_t game, const QString& text) {
            calls_ << QStringLiteral("51|%1|%2|%3").arg(seat).arg(game).arg(text.left(12));
        };
        return window;
    }

    QString disk_;
    QStringList boxes_;
    QStringList calls_;
};

TEST_F(SettingsWindows, KeyBoxesCaptureQtKeys) {
    War3KeyWindow& window = Keys();
    window.Display(999999, 999999);
    KeyBoxEdit* box = window.txtHero(0);
    // One row feeds its keys in turn to the same box and then checks the final text and tag. The
    // tags are Windows virtual-key codes in decimal, so keypad 7 gives 103 and not the 55 of the
    // digit row, although both show "7". Backspace empties the box and sets the tag to 0.
    struct Case {
        const char* what;
        std::vector<std::tuple<int, Qt::KeyboardModifiers, QString>> keys;
        QString text;
        QString tag;
    };
    const Case cases[] = {
        {"A", {{Qt::Key_A, Qt::NoModifier, "a"}}, "A", "65"},
        {"Shift then A", {{Qt::Key_Shift, Qt::ShiftModifier, ""}, {Qt::Key_A, Qt::ShiftModifier, "A"}}, "A", "65"},
        {"Shift", {{Qt::Key_Shift, Qt::ShiftModifier, ""}}, "SHIFT", "16"},
        {"Esc", {{Qt::Key_Escape, Qt::NoModifier, "\x1b"}}, "ESC", "27"},
        {"Backspace", {{Qt::Key_Backspace, Qt::NoModifier, "\b"}}, "", "0"},
        {"F12", {{Qt::Key_F12, Qt::NoModifier, ""}}, "F12", "123"},
        {"left arrow", {{Qt::Key_Left, Qt::NoModifier, ""}}, QStringLiteral("←"), "37"},
        {"keypad 7", {{Qt::Key_7, Qt::KeypadModifier, "7"}}, "7", "103"},
        {"right Windows key", {{Qt::Key_Super_R, Qt::NoModifier, ""}}, "\\", "92"},
    };
    for (const Case& c : cases) {
        // The "x" is what an ignored key would leave behind, so each row proves that its own key
        // replaced the text. In "Shift then A" the first press puts SHIFT there and the second
        // must overwrite it.
        box->setText(QStringLiteral("x"));
        for (const auto& [key, modifiers, text] : c.keys) Key(box, key, modifiers, text);
        EXPECT_EQ(box->text(), c.text) << c.what;
        EXPECT_EQ(box->Record().tag, c.tag) << c.what;
        EXPECT_EQ(box->Record().text, box->text()) << c.what;
    }
    // Refused keys leave text and tag alone.
    Key(box, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    // The left Windows key is refused although the table above accepts the right one. The Q typed
    // just before, with its tag 81, has to remain.
    Key(box, Qt::Key_Super_L);
    Key(box, Qt::Key_Menu);
    EXPECT_EQ(box->text(), QStringLiteral("Q"));
    EXPECT_EQ(box->Record().tag, QStringLiteral("81"));

    // Tab moving the focus out of an item-slot box records it; not so elsewhere.
    QFocusEvent byTab(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(window.txtPack(2), &byTab);
    EXPECT_EQ(window.txtPack(2)->text(), QStringLiteral("TAB"));
    EXPECT_EQ(window.txtPack(2)->Record().tag, QStringLiteral("9"));
    // Taken as a copy, so the comparison below is with the state before the event and not with the
    // box itself.
    const KeyBox before = window.txtKey(0)->Record();
    QFocusEvent backTab(QEvent::FocusOut, Qt::BacktabFocusReason);
    QApplication::sendEvent(window.txtKey(0), &backTab);
    EXPECT_EQ(window.txtKey(0)->Record().text, before.text);
    EXPECT_EQ(window.txtKey(0)->Record().tag, before.tag);
    QFocusEvent clicked(QEvent::FocusOut, Qt::MouseFocusReason);
    // The text is set first so that a wrongly recorded TAB would show. An item slot reacts to the
    // Tab reason only, and losing the focus to a mouse click leaves it as it was.
    window.txtPack(3)->setText(QStringLiteral("小键盘5"));
    QApplication::sendEvent(window.txtPack(3), &clicked);
    EXPECT_EQ(window.txtPack(3)->text(), QStringLiteral("小键盘5"));

    // A press selects the whole text; the skill boxes take nothing.
    Click(window.txtPack(3));
    EXPECT_EQ(window.txtPack(3)->selectedText(), QStringLiteral("小键盘5"));
    EXPECT_FALSE(window.KeyBoxes().at(4)->isEnabled());
    EXPECT_EQ(window.KeyBoxes().size(), 54u);
}

TEST_F(SettingsWindows, HotkeyTabPlacesSavesAndSwitchesTabs) {
    // Game 1 is put in run state 2 before anything is saved; the exit dialog tests use the same
    // state for a running War3.
    korvath::Catalog().GameList.Write(1)->runState = 2;
    War3KeyWindow& window = Keys();
    window.Display(999999, 999999);
    // Positions are given in twips, 15 to a pixel: 303 / 15 = 20.2 is cut to 20, and 2625 / 15 =
    // 175. The argument pair 999999 selects this default place.
    EXPECT_EQ(window.pos(), QPoint(20, 175)) << "(303, 2625) twips";
    EXPECT_EQ(window.txtHero(0)->text(), QStringLiteral("F1"));
    EXPECT_EQ(window.txtPack(0)->text(), QStringLiteral("小键盘7"));
    korvath::test::SaveScreenshot(window, QStringLiteral("settings_hotkey_tab"));
    window.Display(100000, 200);
    EXPECT_EQ(window.pos(), QPoint(20, 175)) << "shown: no move";

    // Replaces the default F1 of the first hero box with Q. The save below must therefore pair 112
    // (F1) with 81 (Q), both in the calls and in the config file.
    Key(window.txtHero(0), Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"));
    Click(window.imgCheck(1));
    EXPECT_EQ(window.Editor().boxes.imgCheck[1].tag, QStringLiteral("1"));
    EXPECT_EQ(window.imgCheck(1)->Shown(), korvath::SkinImageList().Picture(QStringLiteral("warkey\\check_1.gif")));
    Click(window.iButWarKey(1));
    // The list is compared as a whole, so the order of the calls counts as well as their content.
    // Button 1 saves and hides the tab; button 2, used in a later test, hides it without any call.
    EXPECT_EQ(calls_, (QStringList{"3|1|68|112,81,1|0", "6|1|0||0", "51|0|1|1_2_112,81,1", "9|0|0||0", "11|0|0||0"}));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(ConfigText().contains(QStringLiteral("keycode1=\"112,81,")));

    // The path tab's header opens that tab where this one stood.
    window.Display(1500, 3000);
    EXPECT_EQ(window.pos(), QPoint(100, 200));
    Click(window.imgWarKeyBut(0));
    EXPECT_TRUE(window.isVisible()) << "this tab's own header does nothing";
    Click(window.imgWarKeyBut(1));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(korvath::frmSetPath::Visible());
    EXPECT_EQ(SetPathWindow::Loaded().pos(), QPoint(100, 200));
    Click(SetPathWindow::Loaded().imgGameSetBut[0]);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), QPoint(100, 200));
    EXPECT_FALSE(korvath::frmSetPath::Visible());
}

// The two tabs are one dialog to the user: what he typed on the path tab is
// there when he comes back from the hotkey tab, and OK takes it. A new
// opening of the dialog shows the stored values again.
TEST_F(SettingsWindows, ThePathTypedSurvivesAVisitToTheHotkeyTab) {
    // The recorders are installed before the path tab's header opens this window, and the
    // reference lets the test watch the very window that the header shows.
    War3KeyWindow& keys = Keys();
    korvath::frmSetPath::Display(999999, 999999);
    SetPathWindow& window = SetPathWindow::Loaded();
    // Row 1 is the second game of the catalogue, so the label must change to its program name.
    // Coming back from the hotkey tab has to keep this selection as well as the two texts.
    window.listgame->setCurrentRow(1);
    window.Text1->setText(QStringLiteral("/games/runeward/runeward.exe"));
    window.Text2->setText(QStringLiteral("-nowar"));
    Click(window.imgGameSetBut[0]);
    ASSERT_TRUE(keys.isVisible());
    EXPECT_FALSE(window.isVisible());
    Click(keys.imgWarKeyBut(1));
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.listgame->currentRow(), 1);
    EXPECT_EQ(window.lblsetexename->text(), QStringLiteral("(runeward.exe)"));
    EXPECT_EQ(window.Text1->text(), QStringLiteral("/games/runeward/runeward.exe"));
    EXPECT_EQ(window.Text2->text(), QStringLiteral("-nowar"));
    // The path tab's buttons by index: 0 browses for a file, 1 opens the search, 2 is OK and 3
    // cancels. The test creates no file at the typed path, and OK still raises no box.
    Click(window.iButSet[2]);
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(window.isVisible());

    // Typed, then cancelled: the next opening shows the stored path.
    korvath::frmSetPath::Display(999999, 999999);
    // Read from a freshly opened tab, so the last check compares two openings and does not depend
    // on which game they select.
    const QString stored = window.Text1->text();
    window.Text1->setText(QStringLiteral("/elsewhere/War3.exe"));
    Click(window.iButSet[3]);
    korvath::frmSetPath::Display(999999, 999999);
    EXPECT_EQ(window.Text1->text(), stored);
}

// The War3 start reads the second switch as it shows, saved or not; the
// read loads the tab without showing it.
TEST_F(SettingsWindows, TheGameStartReadsTheSecondSwitchAsItShows) {
    // This read has to come before Display, which fills the switch with "0". Qt compares a null
    // and an empty string as equal, so the check accepts either.
    EXPECT_EQ(korvath::frmWar3Key::SwitchTag(1), QString()) << "never filled";
    War3KeyWindow& window = Keys();
    EXPECT_FALSE(window.isVisible());
    window.Display(999999, 999999);
    EXPECT_EQ(korvath::frmWar3Key::SwitchTag(1), QStringLiteral("0"));
    Click(window.imgCheck(1));
    // Closes without saving, which the empty calls_ confirms. The hidden window keeps the clicked
    // state, and the game start reads that.
    Click(window.iButWarKey(2));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(korvath::frmWar3Key::SwitchTag(1), QStringLiteral("1")) << "on, though not saved";
    EXPECT_TRUE(calls_.isEmpty());
}

TEST_F(SettingsWindows, PathTabSearchesTheDiskAndStoresThePlaceTaken) {
    // Only this folder holds War3.mpq beside the program. The copy under Old lacks it and must not
    // be listed, which is why the search below ends with one result.
    Touch(QStringLiteral("disk/Games/魔兽争霸 III/War3.exe"));
    Touch(QStringLiteral("disk/Games/魔兽争霸 III/War3.mpq"));
    Touch(QStringLiteral("disk/Old/war3.exe"));
    korvath::frmSetPath::Display(999999, 999999);
    SetPathWindow& window = SetPathWindow::Loaded();
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), QPoint(20, 175));
    EXPECT_EQ(window.listgame->count(), 2);
    EXPECT_EQ(window.lblsetexename->text(), QStringLiteral("(War3.exe)"));

    Click(window.iButSet[1]);
    ASSERT_TRUE(window.picSearch->isVisible());
    EXPECT_EQ(window.picSearch->pos(), QPoint(80, 33));
    EXPECT_EQ(window.picSearch->Combo1->count(), 2);
    Click(window.picSearch->iButSet[3]);
    EXPECT_TRUE(boxes_.isEmpty()) << "Take with no places does nothing";
    // During the walk: Start off, Stop on; clicks on Start do nothing.
    bool duringWalk = false;
    // The timer can fire only when events are processed, so it runs inside the walk that the click
    // further down starts. duringWalk proves that it did, because otherwise the checks in the
    // lambda would be skipped unnoticed.
    QTimer::singleShot(0, &window, [&] {
        duringWalk = true;
        EXPECT_FALSE(window.picSearch->iButSet[0]->isEnabled());
        EXPECT_TRUE(window.picSearch->iButSet[1]->isEnabled());
        Click(window.picSearch->iButSet[0]);
        // Calls the handler directly, past the disabled button, so the handler itself has to turn
        // the second start away. One result and one closing message show that no second walk ran.
        window.iButSet_Click(4);
    });
    // Returns only when the walk has ended, so the results can be read on the next lines without
    // waiting.
    Click(window.picSearch->iButSet[0]);
    EXPECT_TRUE(duringWalk);
    const QString found = disk_ + QStringLiteral("Games/魔兽争霸 III/War3.exe");
    ASSERT_EQ(window.picSearch->listresult->count(), 1);
    EXPECT_EQ(window.picSearch->listresult->item(0)->text(), found);
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("搜索完毕，请选择一个合适的运行程序")});
    EXPECT_FALSE(window.picSearch->iButSet[0]->isEnabled()) << "Start stays off after a walk that ended by itself";
    korvath::test::SaveScreenshot(window, QStringLiteral("settings_path_tab_search"));

    // Places are listed now but none is selected, so Take asks for a choice. Before the search,
    // with an empty list, the same button stayed silent.
    Click(window.picSearch->iButSet[3]);
    EXPECT_EQ(boxes_.last(), QStringLiteral("请选择一个合适的运行程序"));
    window.picSearch->listresult->setCurrentRow(0);
    Click(window.picSearch->iButSet[3]);
    EXPECT_FALSE(window.picSearch->isVisible());
    EXPECT_EQ(window.Text1->text(), found);
    // The blanks around the argument are there to be trimmed: both the record and the file must
    // hold "-window".
    window.Text2->setText(QStringLiteral("  -window "));
    Click(window.iButSet[2]);
    EXPECT_FALSE(window.isVisible());
    const korvath::GameCfg* record = korvath::UserConfig().GameCfgList.at(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->gamepath, found);
    EXPECT_EQ(record->args, QStringLiteral("-window"));
    // The file is GBK; its ASCII tail shows the path went in.
    EXPECT_TRUE(ConfigText().contains(QStringLiteral(" III/War3.exe\"")));
    EXPECT_TRUE(ConfigText().contains(QStringLiteral("args=\"-window\"")));
}

TEST_F(SettingsWindows, PathTabRefusesAndBrowses) {
    SetPathWindow& window = SetPathWindow::Loaded();
    QString chosen;
    // Stands in for the file dialog. chosen is captured by reference, so assigning it between
    // clicks changes the next answer, and while it is empty the dialog counts as cancelled.
    window.SetFileDialog([&](QWidget*, const QString& exeName) {
        EXPECT_EQ(exeName, QStringLiteral("War3.exe"));
        return chosen;
    });
    window.Display(999999, 999999);
    korvath::test::SaveScreenshot(window, QStringLiteral("settings_path_tab"));
    window.Text1->clear();
    Click(window.iButSet[2]);
    EXPECT_EQ(boxes_, QStringList{QStringLiteral("您还没有设置游戏可执行程序的路径。")});
    // A path is present this time but does not end in the program's name, so OK gives a different
    // message and the tab stays open.
    window.Text1->setText(QStringLiteral("/games/war3.ex"));
    Click(window.iButSet[2]);
    EXPECT_EQ(boxes_.last(), QStringLiteral("您设置的执行程序不正确,请重新指定。"));
    EXPECT_TRUE(window.isVisible());

    Click(window.iButSet[0]);
    EXPECT_EQ(window.Text1->text(), QStringLiteral("/games/war3.ex")) << "cancelled";
    // The file exists and is named correctly but has no War3.mpq beside it. Unlike a cancelled
    // dialog, which keeps the old text, this choice empties the field and shows a box.
    chosen = Touch(QStringLiteral("nompq/war3.exe"));
    Click(window.iButSet[0]);
    EXPECT_EQ(window.Text1->text(), QString());
    EXPECT_EQ(boxes_.last(), QStringLiteral("请指定一个合适的War3.exe !!!!!"));

    // The other game of the list: its own fields.
    window.listgame->setCurrentRow(1);
    EXPECT_EQ(window.lblsetexename->text(), QStringLiteral("(runeward.exe)"));
    Click(window.iButSet[3]);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
