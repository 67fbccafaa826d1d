#pragma once

#include "client/ui/Picture.h"

#include <QWidget>
#include <cstdint>

namespace korvath {

// The picture button of the skinned windows: a normal, a hover and a
// disabled picture, the shape of the shown picture by a mask colour, a
// one-pixel sink while pressed, and Click after a press and release inside.
// Leaving while pressed raises MouseOut and no Click.
class iButton : public QWidget {
    Q_OBJECT

public:
    explicit iButton(QWidget* parent = nullptr);

    bool ClickMoveEnable() const { return clickMoveEnable_; }
    void SetClickMoveEnable(bool enable) { clickMoveEnable_ = enable; }
    // Pixels of the shown picture in this colour (0x00BBGGRR) are see-through.
    uint32_t KeyColor() const { return keyColor_; }
    void SetKeyColor(uint32_t colour);
    void Reset();
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled);
    const Picture& MouseInPic() const { return mouseInPic_; }
    void SetMouseInPic(const Picture& picture) { mouseInPic_ = picture; }
    const Picture& MouseOutPic() const { return mouseOutPic_; }
    void SetMouseOutPic(const Picture& picture);
    // The same after sizing the button to the picture.
    void SetMouseOutPicSized(const Picture& picture);
    const Picture& NoUsePic() const { return noUsePic_; }
    void SetNoUsePic(const Picture& picture) { noUsePic_ = picture; }

signals:
    void MouseIn();
    void MouseOut();
    void Click();
    void MouseMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Show(const Picture& picture);
    void ApplyMask();
    void PointerLeft(bool leftHeld);

    Picture mouseOutPic_, mouseInPic_, noUsePic_;
    Picture shown_;  // the picture painted and used as the mask
    uint32_t keyColor_ = 0xFFFFFF;
    bool clickMoveEnable_ = true;
    bool armed_ = false;
    bool hover_ = false;
    bool pressed_ = false;
};

// A button of `parent` at `at`, sized to its normal picture `out` and showing
// `in` while the pointer is over it.
iButton* NewSkinButton(QWidget* parent, QPoint at, const Picture& out, const Picture& in);

}  // namespace korvath
