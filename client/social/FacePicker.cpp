#include "client/social/FacePicker.h"

namespace korvath::facepicker {

QPoint FacePlace(int index) { return {kBox * (index % kColumns), kBox * (index / kColumns)}; }

int FaceAt(const QPoint& at) {
    if (at.x() < 0 || at.y() < 0 || at.x() >= kBox * kColumns || at.y() >= kBox * kRows) return -1;
    return at.y() / kBox * kColumns + at.x() / kBox;
}

QPoint PreviewPlace(int n) {
    const int column = (n - 1) % kColumns;
    return column == 11 || column == 12 ? QPoint(1, 1) : QPoint(kColumns * kBox - kPreview, 1);
}

QString FacePicturePath(int index) { return QStringLiteral("face\\%1.gif").arg(index + 1); }

}  // namespace korvath::facepicker
