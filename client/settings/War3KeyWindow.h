#pragma once

#include "client/settings/HotkeyEditor.h"
#include "client/ui/widgets/SkinnedWindow.h"

#include <array>
#include <vector>

class QGroupBox;

namespace korvath {

class ClickImage;
class KeyBoxEdit;
class iButton;

// The hotkey tab of the game settings dialog ("frmwar3key"): 54 key boxes,
// two switches and the restore, save and quit buttons over the editor's
// logic. A child of the main window, created on its first use and hidden,
// never closed.
class War3KeyWindow final : public SkinnedWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmwar3key";
    static constexpr int kWidth = 620;  // pixels
    static constexpr int kHeight = 375;

    // The window, made and loaded on the first call.
    static War3KeyWindow& Loaded();
    ~War3KeyWindow() override;

    // Shows the tab at (x, y) twips within the main window, filled from the
    // stored layout; both 100000 or more: the default place. Shown: nothing.
    Q_INVOKABLE void Display(int x, int y);
    Q_INVOKABLE void ShutDown();

    // Button 0 restores the defaults, 1 saves, 2 quits.
    void iButWarKey_Click(int index);
    void imgCheck_Click(int index);
    void imgWarKeyBut_Click(int index);

    HotkeyEditor& Editor() { return editor_; }
    // The boxes in the order of the key record's arrays (tests, road).
    const std::vector<KeyBoxEdit*>& KeyBoxes() const { return keyBoxes_; }
    KeyBoxEdit* txtHero(int index) const;
    KeyBoxEdit* txtPack(int index) const;
    KeyBoxEdit* txtKey(int index) const;
    ClickImage* imgCheck(int index) const { return imgCheck_.at(static_cast<size_t>(index)); }
    ClickImage* imgWarKeyBut(int index) const { return imgWarKeyBut_.at(static_cast<size_t>(index)); }
    iButton* iButWarKey(int index) const { return iButWarKey_.at(static_cast<size_t>(index)); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit War3KeyWindow(QWidget* mainWindow);
    void Form_Load();
    void initFrame();
    void MakeKeyBoxes();
    // Shows what the editor's records hold.
    void Pull();

    HotkeyEditor editor_;
    std::vector<KeyBoxEdit*> keyBoxes_;
    std::array<ClickImage*, 2> imgWarKeyBut_{};
    std::array<ClickImage*, 2> imgCheck_{};
    std::array<iButton*, 3> iButWarKey_{};
    iButton* iButClose = nullptr;
    QGroupBox* Frame5 = nullptr;
};

}  // namespace korvath
