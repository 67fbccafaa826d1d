#pragma once

#include <QLabel>
#include <QPixmap>

namespace korvath {

// A text label that, once shown, keeps a picture of itself and repaints from
// it: for labels painted again many times a second with the same text, such
// as the main window's moving system-message line and the tab titles it runs
// under. Whenever its text, font, colours, size, alignment or state change,
// it paints as a QLabel does and takes a new picture right after.
class CachedTextLabel final : public QLabel {
public:
    explicit CachedTextLabel(QWidget* parent = nullptr) : QLabel(parent) {}

    // How many times the label has laid out and drawn its text (for tests).
    int Drawn() const { return drawn_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the picture depends on beyond what the change and resize events report.
    struct Drawing {
        QString text;
        qint64 pixmap = 0;
        Qt::Alignment alignment;
        int indent = 0;
        int margin = 0;
        bool wordWrap = false;
        bool operator==(const Drawing&) const = default;
    };
    Drawing Current() const;
    // Outside a paint event, where the label may paint itself into a picture.
    void TakePicture();

    QPixmap picture_;
    Drawing drawing_;
    bool rendering_ = false;
    bool pending_ = false;
    int drawn_ = 0;
};

}  // namespace korvath
