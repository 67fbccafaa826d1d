#pragma once

#include "client/shell/TrayMenuItems.h"

#include <QTimer>
#include <QWidget>
#include <array>

class QLabel;

namespace korvath::shell {

// The tray icon's own menu: a topmost window of seven picture items that
// opens with its bottom-right corner at the cursor, turned below or to the
// right of it where the cursor's screen ends (MenuPlace). It holds the mouse
// capture while the cursor is outside it, so the next press anywhere
// outside reaches it and closes it; moving out, focus loss and keys do not.
class frmIconChoose final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmiconchoose";

    explicit frmIconChoose(const QString& webHost);
    ~frmIconChoose() override;

    // Opens the menu at the cursor, screen pixels (x, y), on that screen.
    void Display(int x, int y);
    void ShutDown();

    QLabel* Item(int index) const { return items_[static_cast<size_t>(index)]; }
    bool HoldsCapture() const;
    // One tick of the 100 ms timer, at the cursor's screen position.
    void Tick(QPoint cursor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Inside(QPoint cursor) const { return traymenu::CursorInside(cursor, geometry()); }
    void TakeCapture();
    void SetLook(int index, const QString& look);
    int IndexOf(QObject* item) const;

    std::array<QLabel*, traymenu::kItems> items_{};
    QTimer timer1_;
    QString webHost_;
};

// The menu installed behind frmIconChoose::Display: made on the first call
// (the first right click on the tray icon), kept for the run.
void InstallTrayMenu(const QString& webHost);

}  // namespace korvath::shell
