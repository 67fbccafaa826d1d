#pragma once

#include "client/settings/GamePathForm.h"
#include "client/ui/widgets/SkinnedWindow.h"

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;

namespace korvath {

class ClickImage;
class SearchPanel;
class iButton;

// The game path tab of the game settings dialog ("frmsetpath"): the game
// list, the path and arguments of the selected game, browse, the drive
// search panel, OK and Cancel, over the path tab's logic. A child of the
// main window, created on its first use and hidden, never closed.
class SetPathWindow final : public SkinnedWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmsetpath";
    static constexpr int kWidth = 620;  // pixels
    static constexpr int kHeight = 375;

    // The file-open dialog of the browse button: the chosen file, "" when
    // cancelled. `exeName` is the program the dialog offers.
    using FileDialog = std::function<QString(QWidget* parent, const QString& exeName)>;

    // The window, made and loaded on the first call.
    static SetPathWindow& Loaded();
    ~SetPathWindow() override;

    // Shows the tab at (x, y) twips within the main window; both 100000 or
    // more: the default place. Shown: nothing.
    Q_INVOKABLE void Display(int x, int y);
    Q_INVOKABLE void ShutDown();
    // Shown from the hotkey tab's header: as Display, with the edits the
    // user left this tab with.
    void ReturnFromOtherTab(int x, int y);

    // Buttons 0 browse, 1 search panel, 2 OK, 3 Cancel, 4 Start, 5 Stop,
    // 6 Close, 7 Take.
    void iButSet_Click(int index);
    void imgGameSetBut_Click(int index);
    void listgame_Click();

    void SetFileDialog(FileDialog dialog) { fileDialog_ = std::move(dialog); }
    GamePathForm& Form() { return form_; }

    QListWidget* listgame = nullptr;
    QLabel* lblsetexename = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    std::array<iButton*, 4> iButSet{};  // 0 to 3; the panel holds 4 to 7
    iButton* iButClose = nullptr;
    std::array<ClickImage*, 2> imgGameSetBut{};
    SearchPanel* picSearch = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit SetPathWindow(QWidget* mainWindow);
    void Form_Load();
    void initFrame();
    // The user's edits and choices into the form, and the form onto the screen.
    void Read();
    void Show();
    // Places, shows and raises the tab the form has just filled.
    void Present();
    void picSearchDisplay();
    void StartSearch();

    GamePathForm form_;
    FileDialog fileDialog_;
};

}  // namespace korvath
