#pragma once

#include "client/shell/TrayMenuItems.h"

#include <QTimer>
#include <QWidget>
#include <array>

class QLabel;

namespace korvath::shell {

// The tray icon's own menu: a topmost window of seven picture items that
// opens beside the tray icon without covering it (MenuPlace). Like every
// desktop menu it closes on a press anywhere outside it and on Escape: it
// holds the keyboard while open and the mouse while the cursor is outside
// it, so that such a press reaches it; moving out and focus loss leave it
// open.
class frmIconChoose final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmiconchoose";

    explicit frmIconChoose(const QString& webHost);
    ~frmIconChoose() override;

    // Opens the menu beside `beside` (screen pixels: the tray icon, or the
    // cursor's point), on that place's screen.
    void Display(const QRect& beside);
    void ShutDown();

    QLabel* Item(int index) const { return items_[static_cast<size_t>(index)]; }
    bool HoldsCapture() const;
    // One tick of the 100 ms timer, at the cursor's screen position.
    void Tick(QPoint cursor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Inside(QPoint cursor) const { return traymenu::CursorInside(cursor, geometry()); }
    void TakeCapture();
    // The desktop refuses the mouse and the keyboard to a window it has not
    // mapped yet, and a window manager maps the menu a little after it is
    // shown: both are taken again as soon as it shows on the screen.
    void TakeInputOnceShown();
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
