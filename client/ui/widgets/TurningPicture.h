#pragma once

#include "client/ui/Picture.h"

#include <QHash>
#include <QImage>
#include <QWidget>

namespace korvath {

// An image control whose picture changes many times a second, such as the
// main window's turning logo. It shows the picture at its own size; a new
// picture repaints only the part where it differs from the one shown, and
// nothing where the two are alike. Where every pixel of the picture is
// opaque, nothing under the control is painted again. Out of sight (its
// window hidden, in the tray) its picture changes and nothing is prepared,
// compared or painted: it shows the last one when it is seen again.
class TurningPicture final : public QWidget {
public:
    explicit TurningPicture(QWidget* parent = nullptr);

    // An empty picture leaves the control empty.
    void Show(const Picture& picture);
    const Picture& Shown() const { return shown_; }
    // The part repainted by the last Show (empty when it repainted nothing).
    QRect LastChange() const { return lastChange_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Prepared {
        Picture picture;  // kept, so that its address names no other picture
        QImage image;     // as it is drawn: RGB32 when opaque, else premultiplied
    };
    const QImage& Prepare(const Picture& picture);
    // Takes the picture shown as the one drawn; `repaint`: where it differs
    // from the one drawn before.
    void Present(bool repaint);

    // More pictures than a turning picture has, for the cache below.
    static constexpr qsizetype kMaxPrepared = 64;

    Picture shown_;
    Picture presented_;  // the picture `image_` is made of
    QImage image_;
    QRect lastChange_;
    QHash<const QImage*, Prepared> prepared_;
};

}  // namespace korvath
