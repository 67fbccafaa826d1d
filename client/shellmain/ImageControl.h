#pragma once

#include "client/ui/Picture.h"

#include <QString>
#include <QWidget>

namespace korvath {

// An image of a skinned window used as a button: it shows one picture at
// the picture's size and reports the pointer; the window decides the looks,
// which it keeps in the tag ("1" normal, "2" hover).
class ImageControl final : public QWidget {
    Q_OBJECT

public:
    explicit ImageControl(QWidget* parent = nullptr);

    // Shows `picture` and takes its size and its shape (white is cut away);
    // none leaves the control empty.
    void SetPicture(const Picture& picture);
    const Picture& CurrentPicture() const { return picture_; }

    QString Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }

signals:
    void MouseMoved();
    void MouseDown(Qt::MouseButton button);
    void MouseUp(Qt::MouseButton button);
    // A left press and release inside the control.
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Picture picture_;
    QString tag_;
    bool pressed_ = false;
};

}  // namespace korvath
