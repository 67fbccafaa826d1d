/*
 * Implements the surface the list's logic draws through and feeds that logic with pointer, wheel
 * and timer input. Rows are drawn into frame_, an image kept between paints, so a paint event adds
 * only what the list left pending and then copies the image out beside the scroll bar's parts.
 * Drawing outside a paint event opens its own painter on the image and schedules a repaint;
 * drawing during one shares the painter in framePaint_. grab_ ties moves and releases to the part
 * that was pressed.
 */
#include "client/ui/widgets/ucListWidget.h"

#include "client/ui/widgets/BuiltInPictures.h"
#include "client/ui/widgets/Colours.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>

namespace korvath {
namespace {

// Qt gives wheel angles in eighths of a degree, and a common wheel turns 15 degrees per notch: 15
// * 8 = 120.
constexpr int kWheelNotch = 120;

int16_t ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return 1;
        case Qt::RightButton: return 2;
        case Qt::MiddleButton: return 4;
        default: return 0;
    }
}

// The codes add up: Shift with Control gives 1 | 2 = 3.
int16_t ShiftCode(Qt::KeyboardModifiers modifiers) {
    return static_cast<int16_t>((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                                (modifiers & Qt::AltModifier ? 4 : 0));
}

}  // namespace

// list_ is constructed before frame_, font_ and the timer, so nothing may be drawn or measured
// through the surface until this body runs.
ucListWidget::ucListWidget(QWidget* parent) : QWidget(parent), list_(this) {
    setMouseTracking(true);
    // Every paint covers the whole widget, so the window beneath need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    font_.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    timerBar_.setInterval(ucList::kTimerBarMs);
    connect(&timerBar_, &QTimer::timeout, this, [this] {
        list_.TimerBarTick();
        update();
    });
    list_.ItemClick = [this] { emit ItemClick(); };
    // The index passes by reference all the way, so a directly connected slot that writes to it
    // writes the list's own variable.
    list_.ItemLinkClick = [this](int16_t& index) { emit ItemLinkClick(index); };
    list_.ItemCheckClick = [this](int16_t& index) { emit ItemCheckClick(index); };
    list_.ItemDblClick = [this] { emit ItemDblClick(); };
    list_.ItemMouseDown = [this](int16_t& button, int16_t& shift, float& x, float& y) {
        emit ItemMouseDown(button, shift, x, y);
    };
}

// The resize comes back through resizeEvent, which leaves the list alone when it already has these
// dimensions.
void ucListWidget::SizeControl(int32_t width, int32_t height) { resize(width, height); }

void ucListWidget::resizeEvent(QResizeEvent*) {
    // The logic lays out again only on a real change, as Init already did.
    if (width() != list_.Width() || height() != list_.Height()) list_.Resize(width(), height());
}

void ucListWidget::EnsureFrameImage() {
    // At least 1 x 1, because a QImage without area is null and no painter can open on it.
    const QSize size = list_.PartRects().frame.size().expandedTo(QSize(1, 1));
    if (frame_.size() == size) return;
    // The list area keeps what it showed when it changes size.
    QImage resized(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the old image may cover only part of it: growing
    // from 200 to 260 rows leaves 60 in the back colour.
    resized.fill(FromColorRef(list_.BackColor()));
    if (!frame_.isNull()) QPainter(&resized).drawImage(0, 0, frame_);
    frame_ = std::move(resized);
}

QSize ucListWidget::PictureSize(const Picture& picture) const { return picture ? picture->size() : QSize(); }

float ucListWidget::FontSize() const { return static_cast<float>(font_.pointSizeF()); }

// A size of zero or less is ignored, and the result is the size in force either way. An open
// painter holds its own copy of the font, so clearing styled makes the next PaintText set it
// again.
float ucListWidget::TakeFontSize(float size) {
    if (size > 0 && size != font_.pointSizeF()) {
        font_.setPointSizeF(size);
        if (framePaint_) framePaint_->styled = false;
    }
    return static_cast<float>(font_.pointSizeF());
}

void ucListWidget::SetTextStyle(uint32_t foreColor, bool underline) {
    const QColor colour = FromColorRef(foreColor);
    // Leaving early on an unchanged style keeps styled set, so a run of cells in one style sets
    // font and pen once.
    if (colour == textColour_ && underline == font_.underline()) return;
    textColour_ = colour;
    font_.setUnderline(underline);
    if (framePaint_) framePaint_->styled = false;
}

double ucListWidget::TextWidth(const QString& text) const { return QFontMetricsF(font_).horizontalAdvance(text); }

double ucListWidget::TextHeight() const { return QFontMetricsF(font_).height(); }

void ucListWidget::Clear(uint32_t backColor) {
    EnsureFrameImage();
    if (framePaint_) framePaint_->painter.fillRect(frame_.rect(), FromColorRef(backColor));
    else frame_.fill(FromColorRef(backColor));
    Changed();
}

template <typename Paint>
void ucListWidget::OnFrame(Paint paint) {
    EnsureFrameImage();
    if (framePaint_) {
        paint(framePaint_->painter);
    } else {
        QPainter painter(&frame_);
        paint(painter);
    }
    Changed();
}

// The picture is dereferenced without a test, so it must be set; the same holds for PaintPicture.
void ucListWidget::PaintStretched(const Picture& picture, const QRect& target) {
    OnFrame([&](QPainter& painter) { painter.drawImage(target, *picture); });
}

void ucListWidget::PaintText(const QString& text, const QRect& box, int32_t align) {
    OnFrame([&](QPainter& painter) {
        // The cells of a paint mostly share a style, and setting it costs
        // about as much as drawing a short text.
        if (!framePaint_ || !framePaint_->styled) {
            painter.setFont(font_);
            painter.setPen(textColour_);
            if (framePaint_) framePaint_->styled = true;
        }
        // Outside text is drawn as it is: no shortcut marks, one line, an ellipsis when it does not fit.
        layouts_.Draw(painter, text, box, align);
    });
}

void ucListWidget::PaintPicture(const Picture& picture, const QPoint& topLeft) {
    OnFrame([&](QPainter& painter) { painter.drawImage(topLeft, *picture); });
}

void ucListWidget::Changed() {
    // An update() from inside the paint would queue another paint for what this one is about to
    // show.
    if (!inPaint_) update();
}

void ucListWidget::PaintSoon() { update(); }

void ucListWidget::paintEvent(QPaintEvent*) {
    // The image must have its size before the painter opens, since replacing frame_ under an
    // active painter would take away what it draws on.
    EnsureFrameImage();
    {
        // What the list left to paint goes onto the image through one painter.
        FramePaint framePaint(&frame_);
        framePaint_ = &framePaint;
        inPaint_ = true;
        list_.PaintPending();
        inPaint_ = false;
        // Cleared before the block ends, because framePaint goes with it. That end also closes the
        // painter, so frame_ is finished when it is drawn below.
        framePaint_ = nullptr;
    }
    const ucList::Parts& parts = list_.PartRects();
    QPainter painter(this);
    // The list area's image is opaque: only what lies around it is filled.
    const QColor back = FromColorRef(list_.BackColor());
    // A widget of 200 x 300 with a 180 x 300 list area at its left leaves one strip of 20 x 300 to
    // fill.
    for (const QRect& around : QRegion(rect()).subtracted(QRect(parts.frame.topLeft(), frame_.size())))
        painter.fillRect(around, back);
    painter.drawImage(parts.frame.topLeft(), frame_);
    auto pictureOr = [](const Picture& picture, ListPart builtIn) {
        return picture ? picture : BuiltInListPicture(builtIn);
    };
    painter.drawImage(parts.track.topLeft(), StretchedTrack(pictureOr(list_.TrackPicture(), ListPart::Track)));
    if (parts.thumbVisible) painter.drawImage(parts.thumb, *pictureOr(list_.ThumbPicture(), ListPart::Thumb));
    painter.drawImage(parts.upBar.topLeft(), *pictureOr(list_.UpPicture(), ListPart::UpArrow));
    painter.drawImage(parts.downBar.topLeft(), *pictureOr(list_.DownPicture(), ListPart::DownArrow));
}

const QImage& ucListWidget::StretchedTrack(const Picture& picture) {
    const QSize size = list_.PartRects().track.size();
    if (picture == trackPicture_ && track_.size() == size) return track_;
    // The pixels the painter would stretch onto the widget, as they are: the
    // widget draws them over its ground as it would have drawn the picture.
    track_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&track_);
    // Source mode copies the alpha as well, so the undefined pixels of the new image cannot show
    // through where the picture is transparent.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(QPoint(), size), *picture);
    trackPicture_ = picture;
    return track_;
}

QPointF ucListWidget::InFrame(const QPointF& at) const { return at - QPointF(list_.PartRects().frame.topLeft()); }

void ucListWidget::mousePressEvent(QMouseEvent* event) {
    const ucList::Parts& parts = list_.PartRects();
    const QPoint at = event->position().toPoint();
    afterDoubleClick_ = false;
    if (parts.upBar.contains(at) || parts.downBar.contains(at)) {
        grab_ = Grab::Arrow;
        parts.upBar.contains(at) ? list_.UpBarPressed() : list_.DownBarPressed();
        timerBar_.start();
    } else if (parts.thumbVisible && parts.thumb.contains(at)) {
        grab_ = Grab::Thumb;
        // The list gets the grip inside the thumb: a press at 130 on a thumb whose top is 118
        // passes 12.
        list_.ThumbPressed(event->position().y() - parts.thumb.top());
    } else if (parts.frame.contains(at)) {
        grab_ = Grab::Frame;
        const QPointF inFrame = InFrame(event->position());
        list_.FrameMouseDown(ButtonCode(event->button()), ShiftCode(event->modifiers()), inFrame.x(), inFrame.y());
    }
}

void ucListWidget::mouseMoveEvent(QMouseEvent* event) {
    if (grab_ == Grab::Thumb) {
        list_.ThumbMoved(event->position().y() - list_.PartRects().thumb.top());
        update();
        return;
    }
    // The list area follows the pointer while it is over it, and while a press on it holds it.
    if (grab_ == Grab::Arrow || (grab_ == Grab::None && !list_.PartRects().frame.contains(event->position().toPoint()))) {
        return;
    }
    // While a press on the list area holds the pointer this runs outside the area too, so the
    // coordinates can be negative: with the area's left at 10, a pointer at 4 gives -6.
    const QPointF inFrame = InFrame(event->position());
    list_.FrameMouseMove(inFrame.x(), inFrame.y());
    setCursor(list_.PointerIsHand() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ucListWidget::mouseReleaseEvent(QMouseEvent* event) {
    const Grab grab = grab_;
    // Cleared before the calls below, so a handler they run finds the widget already released.
    grab_ = Grab::None;
    if (grab == Grab::Arrow) {
        list_.ArrowReleased();
        timerBar_.stop();
    } else if (grab == Grab::Thumb) {
        list_.ThumbReleased();
    } else if (grab == Grab::Frame && !afterDoubleClick_) {
        // A click tests where the pointer is now, even outside the row that was pressed.
        const QPointF inFrame = InFrame(event->position().toPoint());
        list_.FrameClick(inFrame.x(), inFrame.y());
    }
    afterDoubleClick_ = false;
}

void ucListWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!list_.PartRects().frame.contains(event->position().toPoint())) return;
    grab_ = Grab::Frame;
    // Qt delivers the second press of a double click as this event, followed by an ordinary
    // release. The flag keeps that release from raising another click; the next press or release
    // clears it.
    afterDoubleClick_ = true;
    const QPointF inFrame = InFrame(event->position().toPoint());
    list_.FrameDblClick(inFrame.x(), inFrame.y());
}

void ucListWidget::wheelEvent(QWheelEvent* event) {
    wheelAccumulated_ += event->angleDelta().y();
    // Fine-grained wheels send parts of a notch, so the remainder is carried over: three steps of
    // 50 make 150, one notch with 30 kept, and a single -300 makes two notches with -60 kept.
    while (wheelAccumulated_ >= kWheelNotch || wheelAccumulated_ <= -kWheelNotch) {
        const int direction = wheelAccumulated_ > 0 ? 1 : -1;
        list_.WheelNotch(direction);
        wheelAccumulated_ -= direction * kWheelNotch;
    }
    event->accept();
}

}  // namespace korvath
