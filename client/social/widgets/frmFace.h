#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;

namespace korvath {

class ucAniGIFWidget;

// The one face picker of the program. It lives inside the face frame of the
// chat window that opened it last, so showing and hiding that frame shows
// and hides it; hovering frames a face and previews it animated, a click
// hands the face's index to the chat window named by FlgForm.
class frmFace final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kFormName = "frmface";
    // The picker, made on first use.
    static frmFace& Loaded();
    ~frmFace() override;

    // The chat windows that take a clicked face: their face frame and what
    // a click does (1 the room chat panel, 2 the war-team window).
    static void SetReceiver(int16_t flgForm, QWidget* frame, std::function<void(int16_t index)> click);

    // Moves the picker into `obj` (the opener's face frame), places the
    // frame at (x, y) at the picker's size and shows it; the other chat
    // window's frame hides.
    void Display(QWidget* obj, int32_t x, int32_t y);
    int16_t FlgForm = 0;

    void imgs_MouseMove(int16_t Index);
    void imgs_Click(int16_t Index);

    int16_t SelFace() const { return SelFace_; }
    QWidget* picShowFace = nullptr;
    ucAniGIFWidget* uShowface = nullptr;
    std::array<QLabel*, 39> imgs{};

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmFace();
    void ShowSelect(int n);

    int16_t SelFace_ = 0;
    QString FacePath;
};

}  // namespace korvath
