#pragma once

#include "client/ui/ListSurface.h"
#include "client/ui/ucList.h"
#include "client/ui/widgets/TextLayoutCache.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

class QPainter;

namespace korvath {

// The window of the owner-drawn list: it hosts the list's logic (List()),
// keeps the off-screen image of the list area that the rows are painted
// into, paints the scroll bar's parts, and forwards the pointer, the wheel
// (one row per notch) and the 80 ms arrow timer. The list's events come out
// as signals.
class ucListWidget : public QWidget, private ListSurface {
    Q_OBJECT

public:
    explicit ucListWidget(QWidget* parent = nullptr);

    ucList& List() { return list_; }
    const ucList& List() const { return list_; }

signals:
    void ItemClick();
    void ItemLinkClick(short& Index);
    void ItemCheckClick(short& Index);
    void ItemDblClick();
    void ItemMouseDown(short& Button, short& Shift, float& X, float& Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Grab { None, Frame, Arrow, Thumb };

    // ListSurface
    void SizeControl(int32_t width, int32_t height) override;
    QSize PictureSize(const Picture& picture) const override;
    float FontSize() const override;
    float TakeFontSize(float size) override;
    void SetTextStyle(uint32_t foreColor, bool underline) override;
    double TextWidth(const QString& text) const override;
    double TextHeight() const override;
    void Clear(uint32_t backColor) override;
    void PaintStretched(const Picture& picture, const QRect& target) override;
    void PaintText(const QString& text, const QRect& box, int32_t align) override;
    void PaintPicture(const Picture& picture, const QPoint& topLeft) override;
    void PaintSoon() override;

    void EnsureFrameImage();
    // The track picture stretched to the track, made again when either
    // changes: stretching it at every paint cost as much as a column of text.
    const QImage& StretchedTrack(const Picture& picture);
    // Paints on the image, through the open painter while the list's late painting runs.
    template <typename Paint>
    void OnFrame(Paint paint);
    // The image changed: the widget shows it at its next paint, unless this is that paint.
    void Changed();
    QPointF InFrame(const QPointF& at) const;

    ucList list_;
    QImage frame_;  // the list area's persistent image
    Picture trackPicture_;
    QImage track_;  // trackPicture_ stretched
    QFont font_;
    QColor textColour_;
    TextLayoutCache layouts_;
    QTimer timerBar_;
    Grab grab_ = Grab::None;
    bool afterDoubleClick_ = false;
    bool inPaint_ = false;
    // The painter of the list's late painting, while it runs.
    struct FramePaint {
        explicit FramePaint(QImage* image) : painter(image) {}
        QPainter painter;
        bool styled = false;  // it holds font_ and textColour_
    };
    FramePaint* framePaint_ = nullptr;
    int wheelAccumulated_ = 0;
};

}  // namespace korvath
