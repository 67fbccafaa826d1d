#include "client/ui/widgets/MsgBoxPool.h"

#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/frmMsgBox.h"

#include <QLabel>

namespace korvath {
namespace {

constexpr int32_t kFixedKinds = 4;

QWidget* MainWindow() { return qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()); }

int16_t AddBox(int32_t kind) {
    UiKitState& kit = UiKit();
    kit.MsgBoxPool.push_back(new frmMsgBox(kind, MainWindow()));
    kit.MsgBoxCount = static_cast<int16_t>(kit.MsgBoxPool.size());
    return kit.MsgBoxCount;
}

void ShowFromPool(const MsgBoxRequest& request) {
    const int16_t n = FindMsgBox(request.mmType, request.text);
    if (frmMsgBox* box = MsgBoxAt(n)) box->Display(request);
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
    for (int i = 1; i <= UiKit().MsgBoxCount; ++i) {
        const frmMsgBox* box = MsgBoxAt(i);
        if (!box || box->mmType != mmType) continue;
        if (box->isVisible() ? box->lblNote->text() == text : !box->mbLocked) return i;
    }
    return AddBox(mmType);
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
