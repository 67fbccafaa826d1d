#pragma once

#include "client/ui/widgets/Zr_cDIBSectionRegion.h"

#include <QPoint>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QListWidget;

namespace korvath {

class DriveSearch;
class iButton;

// The drive search panel of the path tab ("picSearch"): its picture, the
// drive list, the folder being searched, the places found and the Start,
// Stop, Close and Take buttons. The path tab wires the buttons; the panel
// shows what the search holds and can be dragged within the tab.
class SearchPanel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 308;

    explicit SearchPanel(QWidget* window);
    ~SearchPanel() override;

    // Shows the search's state: drives, labels, places, buttons, shown or not.
    void Show(const DriveSearch& search, const QString& gameName, const QString& exeName);
    // The places found so far, the folder being searched and the Start and
    // Stop buttons, during a walk.
    void ShowProgress(const DriveSearch& search);
    // Takes the user's choices (drive, selected place) into the search.
    void Read(DriveSearch& search) const;

    QLabel* lblgamename = nullptr;
    QLabel* lblexename = nullptr;
    QComboBox* Combo1 = nullptr;
    QLabel* Label5 = nullptr;
    QListWidget* listresult = nullptr;
    // iButSet(4) Start, (5) Stop, (6) Close, (7) Take, as 0 to 3 here.
    std::array<iButton*, 4> iButSet{};
    iButton* iBSearchClose = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Zr_cDIBSectionRegion region_;
    QPoint grab_;
    bool dragging_ = false;
};

}  // namespace korvath
