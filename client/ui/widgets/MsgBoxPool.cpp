#include "client/ui/widgets/MsgBoxPool.h"

#include "client/support/ErrorLog.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/frmMsgBox.h"

#include <QLabel>

namespace korvath {
namespace {

constexpr int32_t kFixedKinds = 4;
// Boxes of each shared kind. Every box opens at the same place, so a burst
// of notices with texts of their own (thousands of friends added or names
// blacklisted by one server) would stack a window per text, each to be
// closed by hand. Past this many, a new text goes to the box of its kind
// that has shown its notice longest and waits for no answer; when every
// such box waits for an answer, the text is logged and not shown.
constexpr int32_t kMostSharedBoxes = 32;

QWidget* MainWindow() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

int16_t AddBox(int32_t kind) {
    UiKitState& kit = UiKit();
    kit.MsgBoxPool.push_back(new frmMsgBox(kind, MainWindow()));
    kit.MsgBoxCount = static_cast<int16_t>(kit.MsgBoxPool.size());
    return kit.MsgBoxCount;
}

// The shared box of `kind` that has shown its notice longest and waits for no answer; 0 when none.
int16_t OldestNotice(int32_t kind) {
    int oldest = 0;
    for (int i = kFixedKinds + 1; i <= UiKit().MsgBoxCount; ++i) {
        const frmMsgBox* box = MsgBoxAt(static_cast<int16_t>(i));
        if (!box || box->mmType != kind || !box->isVisible() || box->WaitsForAnswer()) continue;
        if (oldest == 0 || box->shownOrder < MsgBoxAt(static_cast<int16_t>(oldest))->shownOrder) oldest = i;
    }
    return static_cast<int16_t>(oldest);
}

void ShowFromPool(const MsgBoxRequest& request) {
    const int16_t n = FindMsgBox(request.mmType, request.text);
    frmMsgBox* box = MsgBoxAt(n);
    if (!box) return;
    const bool hidden = !box->isVisible();
    const bool replaced = !hidden && box->lblNote->text() != request.text;
    box->Display(request);
    if (n <= kFixedKinds || (!hidden && !replaced)) return;
    box->shownOrder = ++UiKit().MsgBoxShown;
    // A notice that takes an open box comes to the front, as a new box would.
    if (replaced) box->raise();
}

}  // namespace

void CreateSpecialMB() {
    ReleaseMsgBoxes();
    for (int32_t kind = 1; kind <= kFixedKinds; ++kind) AddBox(kind);
    SetMessageBoxPool(ShowFromPool);
}

int16_t FindMsgBox(int32_t mmType, const QString& text) {
    if (UiKit().MsgBoxCount < 1) {
        ShowSystemMessageBox(QStringLiteral("Msgbox Error"));
        return 0;
    }
    if (mmType >= 1 && mmType <= kFixedKinds) return static_cast<int16_t>(mmType);
    int ofKind = 0;
    for (int i = 1; i <= UiKit().MsgBoxCount; ++i) {
        const frmMsgBox* box = MsgBoxAt(i);
        if (!box || box->mmType != mmType) continue;
        ++ofKind;
        if (box->isVisible() ? box->lblNote->text() == text : !box->mbLocked) return i;
    }
    if (ofKind < kMostSharedBoxes) return AddBox(mmType);
    const int16_t oldest = OldestNotice(mmType);
    if (oldest == 0)
        WriteLog(QStringLiteral("FindMsgBox: every open box of kind %1 waits for an answer; \"%2\" is not shown").arg(mmType).arg(text));
    return oldest;
}

frmMsgBox* MsgBoxAt(int16_t slot) {
    const auto& pool = UiKit().MsgBoxPool;
    return slot >= 1 && static_cast<size_t>(slot) <= pool.size() ? pool[static_cast<size_t>(slot - 1)].data() : nullptr;
}

int16_t MsgBoxCount() { return UiKit().MsgBoxCount; }

void ReleaseMsgBoxes() {
    SetMessageBoxPool(nullptr);
    UiKitState& kit = UiKit();
    // An answer's action may release the pool from inside the box's own
    // button event; the boxes therefore go once the running event returns.
    for (const QPointer<frmMsgBox>& box : kit.MsgBoxPool) {
        if (box) box->deleteLater();
    }
    kit.MsgBoxPool.clear();
    kit.MsgBoxCount = 0;
}

void But_MouseDown(QWidget* img) {
    UiKitState& kit = UiKit();
    if (kit.PressedImage || !img) return;
    img->move(img->pos() + QPoint(1, 1));
    kit.PressedImage = img;
}

void But_MouseUp(QWidget* img) {
    UiKitState& kit = UiKit();
    if (!kit.PressedImage) return;
    if (img == kit.PressedImage) img->move(img->pos() - QPoint(1, 1));
    kit.PressedImage = nullptr;
}

}  // namespace korvath
