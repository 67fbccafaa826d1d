#pragma once

#include "client/game/maps/MapDownForm.h"
#include "client/ui/widgets/SkinnedWindow.h"

#include <array>

class QLabel;

namespace korvath {

class iButton;

// The missing-map download window ("frmmapdown"): a plain rectangle inside
// the main window with the note, the progress bar, the manual download link
// and the "下载", "取消", "X" and "确定" buttons over the window's logic.
// Loaded on its first use, hidden rather than closed.
class MapDownWindow final : public SkinnedWindow {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmmapdown";
    static constexpr int kWidth = 350;  // 5250 x 2835 twips
    static constexpr int kHeight = 189;

    // The window, made and loaded on the first call.
    static MapDownWindow& Loaded();
    ~MapDownWindow() override;

    Q_INVOKABLE void Display(const QString& mapname, const QString& httpurl, int fileLen, const QString& md5,
                             const QString& filepath);
    Q_INVOKABLE void ShutDown();

    MapDownForm& Form() { return *form_; }

    QLabel* Label1 = nullptr;
    QLabel* LblNote = nullptr;
    QLabel* lblUrl = nullptr;
    QLabel* ImgProgressbar = nullptr;
    QLabel* lblLabel2 = nullptr;
    QLabel* lblwebdown = nullptr;
    QLabel* lblLabel3 = nullptr;
    std::array<iButton*, 4> imgBut{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit MapDownWindow(QWidget* mainWindow);
    void Form_Load();
    void initFrame();
    void Show();

    MapDownForm* form_ = nullptr;
};

}  // namespace korvath
