#include "client/app/MainUtilities.h"

#include "client/social/talkqueueapi/TalkQueueService.h"

namespace korvath {
namespace {

constexpr int kWiden = 10;

struct Span {
    int left, top, right, bottom;
};

Span Widened(QRect r, QPoint origin) {
    const int left = r.x() + origin.x() - kWiden;
    const int top = r.y() + origin.y() - kWiden;
    return {left, top, left + r.width() + 2 * kWiden, top + r.height() + 2 * kWiden};
}

}  // namespace

int16_t& TrayBlinkState() {
    static int16_t state = 0;
    return state;
}

void UpdateIcon(const std::function<void(TrayPicture)>& put) {
    int16_t& state = TrayBlinkState();
    TrayPicture picture = TrayPicture::Main;
    if (TalkQueue().TalkWaitCount < 1) {
        if (state == 1) return;
        state = 1;
    } else if (state == 2) {
        state = 3;
        picture = TrayPicture::Web;
    } else {
        state = 2;
        picture = TrayPicture::MsgBox;
    }
    if (put) put(picture);
}

bool CursorOnPopupOrAnchor(QPoint cursor, QPoint origin, QRect popup, QRect anchor) {
    const int x = cursor.x();
    const int y = cursor.y();
    const Span p = Widened(popup, origin);
    const Span a = Widened(anchor, origin);
    const bool onPopup = x > p.left && x < p.right && y > p.top && y < p.bottom;
    const bool onAnchor = x >= a.left && x <= a.right && y > a.top && y < a.bottom;
    return onPopup || onAnchor;
}

}  // namespace korvath
